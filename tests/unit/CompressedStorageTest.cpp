// Compressed images over the storage seam, for every kind this build has:
// what is written reads back whole (a gap as zeros, a read before the last
// one), the length is known from the file, and a write or read that fails
// anywhere is told, never taken for a whole image.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/CompressedStorage.h"
#include "platform/ForwardingStorage.h"
#include "platform/headless/MemoryStorage.h"

#if __has_include(<lzma.h>)
#include <lzma.h>
#endif

namespace zxft {
namespace {

const char* const kSuffixes[] = {".gz", ".xz", ".zst"};

// 1.5 MiB: random data, a run of zeros, random again, so that the stream is
// several chunks long.
std::vector<uint8_t> Image() {
    std::vector<uint8_t> image(1536 * 1024, 0);
    std::mt19937 random(7);
    for (std::size_t i = 0; i < image.size(); ++i)
        if (i < 512 * 1024 || i >= 1024 * 1024) image[i] = static_cast<uint8_t>(random());
    return image;
}

// Writes the image in 64 KiB pieces, leaving its zeros as a gap; false when
// a write was refused.
bool WriteImage(StorageProvider& storage, const std::string& path, const std::vector<uint8_t>& image) {
    auto file = storage.Open(path, OpenMode::Create);
    if (!file) return false;
    constexpr std::size_t kPiece = 64 * 1024;
    for (std::size_t at = 0; at < image.size(); at += kPiece) {
        if (at >= 512 * 1024 && at < 1024 * 1024) continue;
        if (!file->WriteAt(at, image.data() + at, kPiece).Ok()) return false;
    }
    return true;
}

// The whole image as the stream gives it, or nothing when its size or a
// read failed or came short.
std::optional<std::vector<uint8_t>> ReadBack(StorageProvider& storage, const std::string& path,
                                             std::size_t n) {
    auto file = storage.Open(path, OpenMode::Read);
    if (!file) return std::nullopt;
    // As every command does: the size first, then the sectors.
    const IoResult size = file->Size();
    if (!size.Ok() || size.bytes != n) return std::nullopt;
    std::vector<uint8_t> back(n);
    if (!file->ReadAt(0, back.data(), n).Ok()) return std::nullopt;
    return back;
}

class CompressedStorage : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (!CompressionBuiltIn(GetParam())) GTEST_SKIP() << GetParam() << " is not in this build";
    }
    std::string Path() const { return std::string("card.raw") + GetParam(); }
    MemoryStorageProvider memory;
    CompressingProvider storage{memory};
    const std::vector<uint8_t> image = Image();
};

TEST_P(CompressedStorage, WhatIsWrittenReadsBackInAnyOrder) {
    ASSERT_TRUE(WriteImage(storage, Path(), image));
    EXPECT_EQ(storage.closeFailure, "");
    // The stream is smaller than the image: the gap went in as zeros.
    EXPECT_LT(memory.Get(Path())->bytes.size(), image.size() * 3 / 4);

    auto file = storage.Open(Path(), OpenMode::Read);
    ASSERT_TRUE(file);
    const long callsBefore = memory.faults.calls;
    const IoResult size = file->Size();
    ASSERT_TRUE(size.Ok());
    EXPECT_EQ(size.bytes, image.size());
    // Its own files say their length: learning it reads next to nothing.
    EXPECT_LE(memory.faults.calls - callsBefore, 3);

    // The end first, then the start: the stream starts again.
    std::vector<uint8_t> end(4096), start(4096);
    ASSERT_TRUE(file->ReadAt(image.size() - end.size(), end.data(), end.size()).Ok());
    ASSERT_TRUE(file->ReadAt(0, start.data(), start.size()).Ok());
    EXPECT_TRUE(std::equal(end.begin(), end.end(), image.end() - end.size()));
    EXPECT_TRUE(std::equal(start.begin(), start.end(), image.begin()));
    // Past the end: what is left, then the end of the medium.
    std::vector<uint8_t> over(8192);
    const IoResult r = file->ReadAt(image.size() - 4096, over.data(), over.size());
    EXPECT_EQ(r.status, IoStatus::EndOfMedium);
    EXPECT_EQ(r.bytes, 4096u);

    const auto back = ReadBack(storage, Path(), image.size());
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == image);
}

// A file written only forward, as standard output is: a write before its end
// is refused.
class ForwardOnly : public Storage {
public:
    explicit ForwardOnly(std::unique_ptr<Storage> inner) : inner_(std::move(inner)) {}
    IoResult ReadAt(uint64_t o, void* b, std::size_t n) override { return inner_->ReadAt(o, b, n); }
    IoResult WriteAt(uint64_t o, const void* b, std::size_t n) override {
        if (o != end_) return IoResult::Refused(0, "cannot be seeked");
        const IoResult r = inner_->WriteAt(o, b, n);
        end_ += r.bytes;
        return r;
    }
    IoResult Size() override { return inner_->Size(); }

private:
    std::unique_ptr<Storage> inner_;
    uint64_t end_ = 0;
};
class ForwardOnlyProvider : public ForwardingStorageProvider {
public:
    using ForwardingStorageProvider::ForwardingStorageProvider;
    OpenResult Open(const std::string& path, OpenMode mode) override {
        OpenResult file = inner_.Open(path, mode);
        if (!file || mode != OpenMode::Create) return file;
        return std::make_unique<ForwardOnly>(file.Take());
    }
};

// The length known before the first byte goes into the head at once, so a
// stream that cannot be seeked back still tells it; an image that then
// ends at another length cannot be patched there, and is told incomplete.
TEST_P(CompressedStorage, ALengthKnownAheadNeedsNoSeekBack) {
    for (const uint64_t told : {uint64_t{image.size()}, uint64_t{image.size() + 512}}) {
        SCOPED_TRACE(told);
        MemoryStorageProvider files;
        ForwardOnlyProvider forward(files);
        CompressingProvider compressed(forward);
        compressed.expectedLength = told;
        ASSERT_TRUE(WriteImage(compressed, Path(), image));
        EXPECT_FALSE(compressed.expectedLength);   // taken by the one image
        const bool right = told == image.size();
        // A kind that keeps its length at the end needs no patch either way.
        const bool patches = std::string(GetParam()) != ".xz";
        EXPECT_EQ(compressed.closeFailure.empty(), right || !patches) << compressed.closeFailure;
        if (right) {
            // Read as a command reads it: kept open and proven whole first.
            CompressingProvider reading(files);
            reading.keepOpen = true;
            const IoResult proof = reading.Prove(Path());
            EXPECT_FALSE(proof.Failed()) << proof.cause;
            const auto back = ReadBack(reading, Path(), image.size());
            ASSERT_TRUE(back);
            EXPECT_TRUE(*back == image);
        }
    }
}

TEST_P(CompressedStorage, AFailedWriteAnywhereIsTold) {
    ASSERT_TRUE(WriteImage(storage, Path(), image));
    const long calls = memory.faults.calls;
    ASSERT_GT(calls, 2);
    for (long k = 1; k <= calls; ++k) {
        SCOPED_TRACE("write call " + std::to_string(k) + " of " + std::to_string(calls));
        MemoryStorageProvider faulty;
        faulty.faults.failAt = k;
        CompressingProvider compressed(faulty);
        const bool wrote = WriteImage(compressed, Path(), image);
        EXPECT_FALSE(wrote && compressed.closeFailure.empty());
    }
}

TEST_P(CompressedStorage, AFailedOrCutReadIsTold) {
    ASSERT_TRUE(WriteImage(storage, Path(), image));
    const std::vector<uint8_t> whole = memory.Get(Path())->bytes;
    // Cut at several places, the last byte included.
    for (const std::size_t cut : {std::size_t{30}, whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE("cut to " + std::to_string(cut) + " of " + std::to_string(whole.size()));
        memory.Put(Path(), std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
        EXPECT_FALSE(ReadBack(storage, Path(), image.size()));
        auto file = storage.Open(Path(), OpenMode::Read);
        ASSERT_TRUE(file);
        // Its size may still be known from the head; if not, learning it
        // fails. A read to the end fails and does not say it brought all:
        // a copy takes the bytes a failed read says it moved.
        const IoResult size = file->Size();
        EXPECT_TRUE(size.Failed() || size.bytes == image.size());
        if (size.Ok()) {
            std::vector<uint8_t> back(image.size());
            const IoResult r = file->ReadAt(0, back.data(), back.size());
            EXPECT_TRUE(r.Failed());
            EXPECT_LT(r.bytes, back.size());
        }
    }
    memory.Put(Path(), whole);
    memory.faults = FaultPlan{};
    ASSERT_TRUE(ReadBack(storage, Path(), image.size()));
    const long calls = memory.faults.calls;
    // A read of the medium that fails, on any call but the last, which looks
    // past the end (where a file in memory cannot fail).
    for (long k = 1; k < calls; ++k) {
        SCOPED_TRACE("read call " + std::to_string(k) + " of " + std::to_string(calls));
        memory.faults = FaultPlan{};
        memory.faults.failAt = k;
        EXPECT_FALSE(ReadBack(storage, Path(), image.size()));
    }
}

// The stream as its tool makes it: gzip writes no length in its head, zstd
// from a pipe no frame of ours, and xz on one thread no sizes in its block
// headers, so that its decoder meets the block's check in the step that
// makes the block's last bytes.
std::vector<uint8_t> AsItsToolMakesIt(const std::string& suffix, std::vector<uint8_t> ours,
                                      const std::vector<uint8_t>& image) {
    if (suffix == ".gz") {
        ours[3] = 0;  // no FEXTRA: the XLEN field and its 12 bytes go
        ours.erase(ours.begin() + 10, ours.begin() + 24);
    } else if (suffix == ".zst") {
        ours.erase(ours.begin(), ours.begin() + 18);
    } else {
#if __has_include(<lzma.h>)
        std::vector<uint8_t> out(image.size() + image.size() / 2 + 4096);
        std::size_t made = 0;
        if (lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, image.data(), image.size(), out.data(),
                                    &made, out.size()) != LZMA_OK)
            return {};
        out.resize(made);
        return out;
#else
        (void)image;
        return {};
#endif
    }
    return ours;
}

// Four bytes spoiled in the stream's data: a read of the whole image, also
// one read to its end piece by piece as a copy reads it, fails, and so does
// its proof, while the first bytes still read as they were.
TEST_P(CompressedStorage, ASpoiledStreamFailsItsReadAndItsProof) {
    ASSERT_TRUE(WriteImage(storage, Path(), image));
    const std::vector<uint8_t> ours = memory.Get(Path())->bytes;
    for (const bool tools : {false, true}) {
        SCOPED_TRACE(tools ? "as its tool makes it" : "as zxft makes it");
        std::vector<uint8_t> spoiled = tools ? AsItsToolMakesIt(GetParam(), ours, image) : ours;
        if (spoiled.empty()) continue;
        // In the first random part: bytes kept as they are, which only the
        // check at the stream's end finds changed.
        const std::size_t at = spoiled.size() / 4;
        for (std::size_t k = 0; k < 4; ++k) spoiled[at + k] ^= 0xA5;
        memory.Put(Path(), spoiled);
        EXPECT_FALSE(ReadBack(storage, Path(), image.size()));
        {
            auto file = storage.Open(Path(), OpenMode::Read);
            ASSERT_TRUE(file);
            // A copy takes the bytes a failed read says it moved: the read
            // that meets the failed check must not say it moved them all.
            for (const std::size_t size : {std::size_t{4096}, std::size_t{1} << 18, std::size_t{1} << 20}) {
                bool failed = false;
                std::vector<uint8_t> piece(size);
                for (std::size_t from = 0; from < image.size() && !failed; from += piece.size()) {
                    const std::size_t n = std::min(piece.size(), image.size() - from);
                    const IoResult r = file->ReadAt(from, piece.data(), n);
                    failed = !r.Ok();
                    if (failed) EXPECT_LT(r.bytes, n) << "pieces of " << size << ", at " << from;
                }
                EXPECT_TRUE(failed) << "pieces of " << size;
            }
        }
        CompressingProvider fresh(memory);
        fresh.keepOpen = true;
        auto file = fresh.Open(Path(), OpenMode::Read);
        ASSERT_TRUE(file);
        std::vector<uint8_t> start(4096);
        ASSERT_TRUE(file->ReadAt(0, start.data(), start.size()).Ok());
        EXPECT_TRUE(std::equal(start.begin(), start.end(), image.begin()));
        const IoResult proof = fresh.Prove(Path());
        EXPECT_TRUE(proof.Failed());
        EXPECT_NE(proof.cause.find("damaged compressed image"), std::string::npos) << proof.cause;
        // Asked again, the answer is kept: nothing more is read.
        const long calls = memory.faults.calls;
        EXPECT_TRUE(fresh.Prove(Path()).Failed());
        EXPECT_EQ(memory.faults.calls, calls);
    }
}

TEST_P(CompressedStorage, IsNeverChangedInPlace) {
    ASSERT_TRUE(WriteImage(storage, Path(), image));
    EXPECT_FALSE(storage.Open(Path(), OpenMode::ReadWrite));
    EXPECT_FALSE(storage.Open(Path(), OpenMode::Write));
    auto file = storage.Open(Path(), OpenMode::Read);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->WriteAt(0, image.data(), 512).Failed());
}

INSTANTIATE_TEST_SUITE_P(Kinds, CompressedStorage, ::testing::ValuesIn(kSuffixes),
                         [](const auto& info) { return std::string(info.param + 1); });

}  // namespace
}  // namespace zxft
