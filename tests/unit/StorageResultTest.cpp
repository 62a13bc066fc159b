// What the storage seam says about a call: the bytes moved, and whether it
// did all, met the end of the medium or failed, with the system's words.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/CompressedStorage.h"
#include "platform/headless/MemoryStorage.h"
#if !defined(_WIN32)
#include "platform/posix/PosixStorage.h"
#endif

namespace zxft {
namespace {

struct MemoryCase {
    const char* name;
    bool drive;                      // a fixed-size medium
    std::optional<uint64_t> roomLeft;
    std::optional<long> failAt;
    std::optional<long> shortAt;
    bool write;
    uint64_t offset;
    std::size_t n;
    uint64_t bytes;
    IoStatus status;
    const char* cause;
};

// A medium of 1000 bytes.
const MemoryCase kMemoryCases[] = {
    {"read inside", false, {}, {}, {}, false, 0, 512, 512, IoStatus::Done, ""},
    {"read across the end", false, {}, {}, {}, false, 900, 512, 100, IoStatus::EndOfMedium, ""},
    {"read past the end", false, {}, {}, {}, false, 1000, 512, 0, IoStatus::EndOfMedium, ""},
    {"read refused", false, {}, 1, {}, false, 0, 512, 0, IoStatus::Failed, "Input/output error"},
    {"read cut short", false, {}, {}, 1, false, 0, 512, 256, IoStatus::Failed,
     "Input/output error"},
    {"write grows a file", false, {}, {}, {}, true, 900, 512, 512, IoStatus::Done, ""},
    {"write across a drive's end", true, {}, {}, {}, true, 900, 512, 100, IoStatus::EndOfMedium,
     ""},
    {"write past a drive's end", true, {}, {}, {}, true, 1000, 512, 0, IoStatus::EndOfMedium, ""},
    {"write on a full file system", false, 12, {}, {}, true, 900, 512, 112, IoStatus::Failed,
     "No space left on device"},
    {"write inside on a full file system", false, 0, {}, {}, true, 0, 512, 512, IoStatus::Done,
     ""},
    {"write refused", false, {}, 1, {}, true, 0, 512, 0, IoStatus::Failed, "Input/output error"},
};

TEST(StorageResult, MemoryStorageTellsEndFromFailure) {
    for (const MemoryCase& c : kMemoryCases) {
        SCOPED_TRACE(c.name);
        MemoryStorageProvider p;
        p.Put("m", std::vector<uint8_t>(1000, 7), c.drive);
        p.roomLeft = c.roomLeft;
        p.faults.failAt = c.failAt;
        p.faults.shortAt = c.shortAt;
        auto m = p.Open("m", OpenMode::ReadWrite);
        ASSERT_TRUE(m);
        std::vector<uint8_t> buf(c.n, 1);
        const IoResult r = c.write ? m->WriteAt(c.offset, buf.data(), c.n)
                                   : m->ReadAt(c.offset, buf.data(), c.n);
        EXPECT_EQ(r.bytes, c.bytes);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.cause, c.cause);
        if (c.write && !c.drive) {
            EXPECT_EQ(p.Get("m")->bytes.size(), std::max<uint64_t>(1000, c.offset + r.bytes));
        }
    }
}

TEST(StorageResult, MemoryIdentityFollowsTheFileNotTheName) {
    MemoryStorageProvider p;
    p.Put("card.hdf", {1, 2, 3});
    p.Put("other.hdf", {1, 2, 3});
    p.Alias("./card.hdf", "card.hdf");
    EXPECT_TRUE(SameFile(p, "card.hdf", "./card.hdf"));
    EXPECT_FALSE(SameFile(p, "card.hdf", "other.hdf"));
    EXPECT_FALSE(SameFile(p, "card.hdf", "missing.hdf"));
    EXPECT_FALSE(SameFile(p, "missing.hdf", "missing.hdf"));
}

// Every refused open carries its own words, whatever an open before it said.
struct OpenCase {
    const char* path;
    OpenMode mode;
    const char* cause;   // "" for an open that is granted
};

void ExpectCauses(StorageProvider& p, const std::vector<OpenCase>& cases) {
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " mode " + std::to_string(static_cast<int>(c.mode)));
        const OpenResult r = p.Open(c.path, c.mode);
        EXPECT_EQ(static_cast<bool>(r), *c.cause == '\0');
        EXPECT_EQ(r.Cause(), c.cause);
    }
}

TEST(StorageResult, MemoryOpenRefusalsSayWhy) {
    MemoryStorageProvider p;
    p.Put("card.img", std::vector<uint8_t>(512));
    p.Put("locked.img", std::vector<uint8_t>(512))->readOnly = true;
    ExpectCauses(p, {
        {"missing.img", OpenMode::Read, "No such file or directory"},
        {"missing.img", OpenMode::Write, "No such file or directory"},
        {"locked.img", OpenMode::ReadWrite, "Permission denied"},
        {"locked.img", OpenMode::Create, "Permission denied"},
        {"locked.img", OpenMode::Read, ""},
        {"card.img", OpenMode::ReadWrite, ""},
    });
    p.refuseCreate = true;
    ExpectCauses(p, {{"new.img", OpenMode::Create, "Permission denied"}});
}

// A compressed image that is not there is told so; one that is there but
// cannot be a stream in that mode says why.
TEST(StorageResult, CompressedOpenRefusalsSayWhy) {
    if (!CompressionBuiltIn(".gz")) GTEST_SKIP() << "this build has no zlib";
    MemoryStorageProvider memory;
    CompressingProvider p(memory);
    memory.Put("card.img.gz", std::vector<uint8_t>(512));
    ExpectCauses(p, {
        {"missing.img.gz", OpenMode::Read, "No such file or directory"},
        {"missing.img.gz", OpenMode::Write, "No such file or directory"},
        {"card.img.gz", OpenMode::Write, "a compressed image cannot be changed in place"},
        {"card.img.gz", OpenMode::ReadWrite, "a compressed image cannot be changed in place"},
    });
}

#if !defined(_WIN32)
namespace fs = std::filesystem;

// A folder opens on Linux; the provider refuses it, and says so, also right
// after an open that failed for another reason.
TEST(StorageResult, PosixOpenRefusalsSayWhy) {
    PosixStorageProvider p;
    const fs::path dir = fs::temp_directory_path() / ("zxft-open-" + std::to_string(::getpid()));
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "a.raw") << "x";
    const std::string folder = (dir / "folder").string(), missing = (dir / "none.raw").string(),
                      file = (dir / "a.raw").string();
    ExpectCauses(p, {
        {missing.c_str(), OpenMode::Read, "No such file or directory"},
        {folder.c_str(), OpenMode::Read, "Is a directory"},
        {missing.c_str(), OpenMode::ReadWrite, "No such file or directory"},
        {folder.c_str(), OpenMode::ReadWrite, "Is a directory"},
        {folder.c_str(), OpenMode::Create, "Is a directory"},
        {file.c_str(), OpenMode::Read, ""},
    });
    fs::remove_all(dir);
}

TEST(StorageResult, PosixNamesTheSystemsCause) {
    PosixStorageProvider p;
    if (fs::exists("/dev/full")) {
        auto full = p.Open("/dev/full", OpenMode::Write);
        ASSERT_TRUE(full);
        const uint8_t sector[512] = {};
        const IoResult r = full->WriteAt(0, sector, sizeof sector);
        EXPECT_EQ(r.status, IoStatus::Failed);
        EXPECT_EQ(r.bytes, 0u);
        EXPECT_EQ(r.cause, "No space left on device");
    }
    const fs::path dir = fs::temp_directory_path() / ("zxft-storage-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "a.raw") << std::string(700, 'x');
    {
        auto a = p.Open((dir / "a.raw").string(), OpenMode::Read);
        ASSERT_TRUE(a);
        std::vector<uint8_t> buf(512);
        EXPECT_TRUE(a->ReadAt(0, buf.data(), 512).Ok());
        const IoResult tail = a->ReadAt(512, buf.data(), 512);
        EXPECT_EQ(tail.status, IoStatus::EndOfMedium);
        EXPECT_EQ(tail.bytes, 188u);
        const IoResult size = a->Size();
        EXPECT_TRUE(size.Ok());
        EXPECT_EQ(size.bytes, 700u);
        // Opened for reading only, a write is the system's refusal.
        const IoResult w = a->WriteAt(0, buf.data(), 512);
        EXPECT_EQ(w.status, IoStatus::Failed);
        EXPECT_FALSE(w.cause.empty());
    }
    // One file under three spellings, and a hard link, is one file.
    fs::create_hard_link(dir / "a.raw", dir / "link.raw");
    std::ofstream(dir / "b.raw") << "y";
    const std::string a = (dir / "a.raw").string();
    EXPECT_TRUE(SameFile(p, a, (dir / "." / "a.raw").string()));
    EXPECT_TRUE(SameFile(p, a, (dir / "link.raw").string()));
    EXPECT_FALSE(SameFile(p, a, (dir / "b.raw").string()));
    EXPECT_FALSE(SameFile(p, a, (dir / "none.raw").string()));
    fs::remove_all(dir);
}
#endif

}  // namespace
}  // namespace zxft
