// An image piped in is kept in a temporary file block by block: every byte
// of the stream lands where it was in the stream, a stream longer than the
// limit is stopped (also one that passes it in the middle of a block), a
// file that refuses the bytes is told apart from a stream that fails, and
// the temporary file itself has no name in its folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/BufferStorage.h"
#include "cli/InputSpool.h"
#include "platform/UnnamedFile.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace zxft::cli {
namespace {

// A stream of n bytes, each its position's low byte mixed so that a block
// written at the wrong place shows.
std::FILE* StreamOf(std::size_t n) {
    std::FILE* f = std::tmpfile();
    for (std::size_t i = 0; i < n; ++i) std::fputc(static_cast<int>((i * 7 + i / 251) & 0xFF), f);
    std::rewind(f);
    return f;
}

struct LengthCase {
    const char* name;
    std::size_t length;
    uint64_t limit;
    InputRead outcome;
};

TEST(InputSpool, KeepsTheStreamWholeUpToTheLimit) {
    const std::size_t b = kSpoolBlock;
    const LengthCase cases[] = {
        {"empty", 0, 100, InputRead::Whole},
        {"one byte", 1, 100, InputRead::Whole},
        {"one block less a byte", b - 1, 4 * b, InputRead::Whole},
        {"one block", b, 4 * b, InputRead::Whole},
        {"one block and a byte", b + 1, 4 * b, InputRead::Whole},
        {"three blocks and a half", 3 * b + b / 2, 4 * b, InputRead::Whole},
        {"exactly the limit", 2 * b + 5, 2 * b + 5, InputRead::Whole},
        {"a byte past the limit", 2 * b + 6, 2 * b + 5, InputRead::TooLong},
        {"past the limit at a block's end", 2 * b, b, InputRead::TooLong},
        {"past the limit inside the first block", 1000, 999, InputRead::TooLong},
    };
    for (const LengthCase& c : cases) {
        std::FILE* in = StreamOf(c.length);
        auto bytes = std::make_shared<std::vector<uint8_t>>();
        BufferStorage file(bytes);
        const Spooled s = SpoolStream(in, file, c.limit);
        EXPECT_EQ(s.outcome, c.outcome) << c.name;
        if (c.outcome == InputRead::Whole) {
            EXPECT_EQ(s.length, c.length) << c.name;
            std::rewind(in);
            std::vector<uint8_t> want(c.length);
            ASSERT_EQ(std::fread(want.data(), 1, want.size(), in), want.size());
            EXPECT_TRUE(*bytes == want) << c.name << ": the kept bytes differ from the stream's";
        } else {
            EXPECT_LE(bytes->size(), c.limit) << c.name << ": more was kept than the limit";
        }
        std::fclose(in);
    }
}

// A file that takes up to room bytes, then says the disk is full.
class SmallFile : public Storage {
public:
    explicit SmallFile(uint64_t room) : room_(room) {}
    IoResult ReadAt(uint64_t, void*, std::size_t) override { return IoResult::Ended(0); }
    IoResult WriteAt(uint64_t offset, const void*, std::size_t n) override {
        if (offset + n > room_) return IoResult::Refused(0, "No space left on device");
        return IoResult::Moved(n);
    }
    IoResult Size() override { return IoResult::Moved(0); }

private:
    uint64_t room_;
};

TEST(InputSpool, AFullFileIsToldAsTheFilesFailure) {
    std::FILE* in = StreamOf(3 * kSpoolBlock);
    SmallFile file(kSpoolBlock + 10);
    const Spooled s = SpoolStream(in, file, UINT64_MAX);
    EXPECT_EQ(s.outcome, InputRead::Failed);
    EXPECT_TRUE(s.notKept);
    EXPECT_EQ(s.cause, "No space left on device");
    EXPECT_EQ(s.length, kSpoolBlock);
    std::fclose(in);
}

TEST(InputSpool, TheKeptImageIsReadOnlyAndEndsWhereTheStreamDid) {
    auto bytes = std::make_shared<std::vector<uint8_t>>(std::vector<uint8_t>{1, 2, 3, 4, 5, 9, 9});
    // The file may hold more than was kept (nothing says it cannot): only
    // the kept length is the image.
    SpooledImage image(std::make_shared<BufferStorage>(bytes), 5);
    EXPECT_EQ(image.Size().bytes, 5u);
    uint8_t got[8] = {};
    IoResult r = image.ReadAt(3, got, 4);
    EXPECT_EQ(r.status, IoStatus::EndOfMedium);
    EXPECT_EQ(r.bytes, 2u);
    EXPECT_EQ(got[0], 4);
    EXPECT_EQ(got[1], 5);
    EXPECT_EQ(image.ReadAt(5, got, 1).status, IoStatus::EndOfMedium);
    EXPECT_TRUE(image.ReadAt(1, got, 4).Ok());
    EXPECT_TRUE(image.WriteAt(0, got, 1).Failed());
    EXPECT_EQ((*bytes)[0], 1);
}

#if !defined(_WIN32)
// The temporary file is made in TMPDIR, holds what is written, and leaves no
// entry in the folder even while it is open; a folder that is not there is
// named with the system's words.
TEST(InputSpool, TheTemporaryFileHasNoNameInItsFolder) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("zxft-spool-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const char* kept = std::getenv("TMPDIR");
    const std::string before = kept ? kept : "";
    ::setenv("TMPDIR", (folder.string() + "/").c_str(), 1);
    {
        UnnamedFile made = MakeUnnamedFile();
        ASSERT_TRUE(made.storage) << made.cause;
        EXPECT_EQ(made.folder, folder.string());
        const uint8_t data[3] = {7, 8, 9};
        ASSERT_TRUE(made.storage->WriteAt(1 << 20, data, 3).Ok());
        uint8_t back[3] = {};
        ASSERT_TRUE(made.storage->ReadAt(1 << 20, back, 3).Ok());
        EXPECT_EQ(back[2], 9);
        EXPECT_TRUE(fs::is_empty(folder)) << "the open temporary file has a name";
    }
    EXPECT_TRUE(fs::is_empty(folder));
    ::setenv("TMPDIR", (folder / "missing").c_str(), 1);
    const UnnamedFile none = MakeUnnamedFile();
    EXPECT_FALSE(none.storage);
    EXPECT_EQ(none.folder, (folder / "missing").string());
    EXPECT_EQ(none.cause, "No such file or directory");
    if (kept)
        ::setenv("TMPDIR", before.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    fs::remove_all(folder);
}
#endif

}  // namespace
}  // namespace zxft::cli
