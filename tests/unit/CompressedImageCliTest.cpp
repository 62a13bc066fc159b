// Commands on compressed images, run in this process as main runs them,
// over files in memory seen through a provider that counts what is opened
// and read: write opens the image once and reads it through twice (once to
// prove it whole, once to copy it), whoever made it; a damaged or cut image
// writes nothing onto the drive nor into a new image, and info, ls and
// export of one say that it is damaged even where they look only at what
// lies before the damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>

#include "cli/Cli.h"
#include "cli/Options.h"
#include "common/Bytes.h"
#include "platform/CompressedStorage.h"
#include "tests/support/TransferSupport.h"
#include "tests/support/VolumeBuilder.h"

namespace zxft {
namespace {

using test::CountingStorageProvider;

// A card of 10240 sectors: a volume of 36 zonaris with files in A at its
// start, random bytes in its last 768 sectors, so that its compressed
// stream ends in data that does not compress, far from all that ls and
// export of zonari A read.
std::vector<uint8_t> Card() {
    test::VolumeBuilder b(test::Layout::Raw, 10240);
    b.AddAllZonaris(1, 2);
    b.AddFile(0, "first", 3, std::vector<uint8_t>(700, 0x11), 32768);
    std::vector<uint8_t> card = b.Bytes();
    card.resize(10240 * 512, 0);
    std::mt19937 random(11);
    for (std::size_t i = 9472 * 512; i < card.size(); ++i) card[i] = static_cast<uint8_t>(random());
    return card;
}

// The card as this program compresses it into a file named path.
std::vector<uint8_t> Compressed(const std::string& path, const std::vector<uint8_t>& card) {
    MemoryStorageProvider memory;
    {
        CompressingProvider storage(memory);
        auto file = storage.Open(path, OpenMode::Create);
        EXPECT_TRUE(file && file->WriteAt(0, card.data(), card.size()).Ok());
    }
    return memory.Get(path)->bytes;
}

// The same .gz as gzip makes it: no extra field, so no length in its head.
std::vector<uint8_t> AsGzipMakesIt(std::vector<uint8_t> ours) {
    const std::size_t extra = 2 + GetLe16(ours.data() + 10);  // XLEN and the field
    ours[3] = 0;  // FLG: no FEXTRA
    ours.erase(ours.begin() + 10, ours.begin() + 10 + static_cast<std::ptrdiff_t>(extra));
    return ours;
}

// The same .zst without the frame that says its length: as zstd makes it
// from a pipe.
std::vector<uint8_t> AsZstdMakesItFromAPipe(std::vector<uint8_t> ours) {
    ours.erase(ours.begin(), ours.begin() + 18);
    return ours;
}

// A .zst as zstd makes it from a file: each frame says its content size
// (here two frames, the card's halves, in blocks kept raw).
std::vector<uint8_t> ZstdFramesWithSizes(const std::vector<uint8_t>& card) {
    std::vector<uint8_t> out;
    const std::size_t half = card.size() / 2;
    for (std::size_t from : {std::size_t{0}, half}) {
        const uint8_t frame[] = {0x28, 0xB5, 0x2F, 0xFD, 0xA0 /* 4-byte size, one segment */};
        out.insert(out.end(), frame, frame + sizeof frame);
        uint8_t size[4];
        PutLe32(size, static_cast<uint32_t>(half));
        out.insert(out.end(), size, size + 4);
        for (std::size_t at = from; at < from + half; at += 128 * 1024) {
            const std::size_t n = std::min<std::size_t>(128 * 1024, from + half - at);
            const uint32_t header = static_cast<uint32_t>(n) << 3 | (at + n == from + half ? 1 : 0);
            out.insert(out.end(), {static_cast<uint8_t>(header), static_cast<uint8_t>(header >> 8),
                                   static_cast<uint8_t>(header >> 16)});
            out.insert(out.end(), card.begin() + static_cast<std::ptrdiff_t>(at),
                       card.begin() + static_cast<std::ptrdiff_t>(at + n));
        }
    }
    return out;
}

struct ZxftRun {
    int rc = 0;
    std::string out, err;
};

// words: what follows "zxft", the command first.
ZxftRun RunZxft(Services& services, const std::vector<std::string>& words) {
    std::vector<std::string> text = {"zxft"};
    text.insert(text.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (auto& w : text) argv.push_back(w.data());
    std::ostringstream out, err;
    auto* oldOut = std::cout.rdbuf(out.rdbuf());
    auto* oldErr = std::cerr.rdbuf(err.rdbuf());
    ZxftRun r;
    r.rc = cli::RunCommand(*cli::FindCommand(words[0]), static_cast<int>(argv.size()), argv.data(), 2,
                           services, false, false);
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    r.out = out.str();
    r.err = err.str();
    return r;
}

struct World {
    World() : counted(memory), services{counted, drives} {}
    // Compressed bytes read from path: what each read asked for, up to the
    // file's end.
    uint64_t BytesRead(const std::string& path) {
        const uint64_t size = memory.Get(path)->bytes.size();
        uint64_t n = 0;
        for (const auto& r : counted.reads)
            if (r.path == path && r.offset < size) n += std::min<uint64_t>(r.bytes, size - r.offset);
        return n;
    }
    long OpensOf(const std::string& path) {
        return std::count_if(counted.opens.begin(), counted.opens.end(),
                             [&](const auto& o) { return o.first == path; });
    }
    MemoryStorageProvider memory;
    CountingStorageProvider counted;
    MemoryDriveProber drives;
    Services services;
};

struct Made {
    const char* name;
    const char* suffix;
    bool saysItsLength;  // without being decompressed
    std::function<std::vector<uint8_t>(const std::vector<uint8_t>& ours, const std::vector<uint8_t>& card)>
        make;
};

std::vector<Made> Makers() {
    auto ours = [](const std::vector<uint8_t>& o, const std::vector<uint8_t>&) { return o; };
    return {
        {"gz by zxft", ".gz", true, ours},
        {"gz by gzip", ".gz", false, [](auto& o, auto&) { return AsGzipMakesIt(o); }},
        {"xz", ".xz", true, ours},
        {"zst by zxft", ".zst", true, ours},
        {"zst from a pipe", ".zst", false, [](auto& o, auto&) { return AsZstdMakesItFromAPipe(o); }},
        {"zst with sizes", ".zst", true, [](auto&, auto& card) { return ZstdFramesWithSizes(card); }},
    };
}

// Where the file says the length (our own head, the xz index, the content
// sizes of zstd's frames), the fit check has it at once; elsewhere it is
// learnt by the pass that proves the image, which then needs no other.
TEST(CompressedImageCli, TheLengthIsToldWithoutAPassWhereTheFileSaysIt) {
    const std::vector<uint8_t> card = Card();
    for (const Made& m : Makers()) {
        SCOPED_TRACE(m.name);
        if (!CompressionBuiltIn(m.suffix)) continue;
        const std::string path = std::string("card.raw") + m.suffix;
        World w;
        const std::vector<uint8_t> file = m.make(Compressed(path, card), card);
        w.memory.Put(path, file);
        CompressingProvider storage(w.counted);
        storage.keepOpen = true;
        auto image = storage.Open(path, OpenMode::Read);
        ASSERT_TRUE(image);
        const IoResult size = image->Size();
        ASSERT_TRUE(size.Ok());
        EXPECT_EQ(size.bytes, card.size());
        const uint64_t sizing = w.BytesRead(path);
        if (m.saysItsLength)
            EXPECT_LE(sizing, file.size() / 128);
        else
            EXPECT_GE(sizing, file.size());
        ASSERT_TRUE(storage.Prove(path).Ok());
        EXPECT_EQ(w.BytesRead(path), m.saysItsLength ? sizing + file.size() : sizing);
        EXPECT_EQ(w.OpensOf(path), 1);
    }
}

TEST(CompressedImageCli, WriteOpensTheImageOnceAndReadsItTwice) {
    const std::vector<uint8_t> card = Card();
    for (const Made& m : Makers()) {
        SCOPED_TRACE(m.name);
        if (!CompressionBuiltIn(m.suffix)) continue;
        const std::string path = std::string("card.raw") + m.suffix;
        World w;
        const std::vector<uint8_t> file = m.make(Compressed(path, card), card);
        w.memory.Put(path, file);
        w.memory.Put("drive.raw", std::vector<uint8_t>(card.size(), 0x5A), true);
        for (const bool verify : {false, true}) {
            SCOPED_TRACE(verify ? "--verify" : "");
            w.counted.opens.clear();
            w.counted.reads.clear();
            std::vector<std::string> words = {"write", path, "drive.raw", "--yes"};
            if (verify) words.push_back("--verify");
            const ZxftRun r = RunZxft(w.services, words);
            ASSERT_EQ(r.rc, 0) << r.err;
            EXPECT_TRUE(w.memory.Get("drive.raw")->bytes == card);
            EXPECT_EQ(w.OpensOf(path), 1);
            // Two passes (three with --verify, which reads it again), and
            // no more than small looks besides (at the head, the end, the
            // headers of zstd's blocks).
            const uint64_t passes = verify ? 3 : 2;
            EXPECT_LE(w.BytesRead(path), passes * file.size() + file.size() / 128);
            EXPECT_GE(w.BytesRead(path), passes * file.size());
        }
    }
}

struct Damage {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> apply;
};

std::vector<Damage> Damages() {
    return {
        {"four bytes spoiled in the middle",
         [](auto& f) { std::fill_n(f.begin() + static_cast<std::ptrdiff_t>(f.size() / 2), 4, 0xA5); }},
        {"four bytes spoiled near the end",
         [](auto& f) { std::fill_n(f.end() - static_cast<std::ptrdiff_t>(f.size() / 8), 4, 0xA5); }},
        {"cut in the middle", [](auto& f) { f.resize(f.size() / 2); }},
        {"its last byte cut", [](auto& f) { f.pop_back(); }},
    };
}

TEST(CompressedImageCli, ADamagedImageWritesNothingAndSaysItIsDamaged) {
    const std::vector<uint8_t> card = Card();
    const std::vector<uint8_t> drive(card.size(), 0x5A);
    for (const Made& m : Makers()) {
        if (!CompressionBuiltIn(m.suffix) || std::string(m.name) == "zst with sizes") continue;
        const std::string path = std::string("card.raw") + m.suffix;
        const std::vector<uint8_t> sound = m.make(Compressed(path, card), card);
        for (const Damage& d : Damages()) {
            SCOPED_TRACE(std::string(m.name) + ", " + d.name);
            World w;
            std::vector<uint8_t> file = sound;
            d.apply(file);
            w.memory.Put(path, file);
            w.memory.Put("drive.raw", drive, true);
            const ZxftRun r = RunZxft(w.services, {"write", path, "drive.raw", "--yes"});
            EXPECT_EQ(r.rc, 1);
            EXPECT_TRUE(w.memory.Get("drive.raw")->bytes == drive);
            EXPECT_NE(r.err.find("zxft write: cannot read " + path + ": damaged compressed image"),
                      std::string::npos)
                << r.err;
            // Nor is an image made of it.
            const ZxftRun convert = RunZxft(w.services, {"convert", path, "copy.hdf"});
            EXPECT_EQ(convert.rc, 1);
            EXPECT_NE(convert.err.find("zxft convert: cannot read " + path + ": damaged compressed image"),
                      std::string::npos)
                << convert.err;
            EXPECT_FALSE(w.memory.Exists("copy.hdf"));
            // Damage past what they read: the start of the image is sound.
            if (std::string(d.name) != "four bytes spoiled near the end") continue;
            const std::vector<std::vector<std::string>> looks = {
                {"info", path}, {"ls", path, "A"}, {"export", path, "A:0", "-C", "out"}};
            for (const auto& words : looks) {
                SCOPED_TRACE(words[0]);
                w.counted.opens.clear();
                const ZxftRun look = RunZxft(w.services, words);
                EXPECT_EQ(look.rc, 1);
                EXPECT_NE(look.err.find("zxft " + words[0] + ": cannot read " + path +
                                        ": damaged compressed image"),
                          std::string::npos)
                    << look.err;
                EXPECT_TRUE(std::none_of(w.counted.opens.begin(), w.counted.opens.end(),
                                         [](const auto& o) { return o.second == OpenMode::Create; }))
                    << "a file was made from it";
            }
        }
    }
}

TEST(CompressedImageCli, ASoundImageIsListedAndExported) {
    const std::vector<uint8_t> card = Card();
    for (const Made& m : Makers()) {
        SCOPED_TRACE(m.name);
        if (!CompressionBuiltIn(m.suffix)) continue;
        const std::string path = std::string("card.raw") + m.suffix;
        World w;
        w.memory.Put(path, m.make(Compressed(path, card), card));
        const ZxftRun ls = RunZxft(w.services, {"ls", path, "A"});
        EXPECT_EQ(ls.rc, 0) << ls.err;
        EXPECT_NE(ls.out.find("first"), std::string::npos) << ls.out;
        const ZxftRun info = RunZxft(w.services, {"info", path});
        EXPECT_EQ(info.rc, 0) << info.err;
        EXPECT_NE(info.out.find("Sector count: 10240"), std::string::npos) << info.out;
    }
}

}  // namespace
}  // namespace zxft
