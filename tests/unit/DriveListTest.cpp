#include <gtest/gtest.h>

#include "drives/DriveDiscovery.h"
#include "drives/DriveList.h"
#include "platform/headless/MemoryStorage.h"

namespace zxft {
namespace {

TEST(DriveList, GeometryProposalFromTheCount) {
    struct Case {
        uint32_t count, heads, cylinders;
    };
    const Case cases[] = {
        {34279, 2, 535},   {34280, 4, 267},     {1000, 2, 15},
        {67047, 4, 523},   {67048, 8, 261},     {263655, 8, 1029},
        {263656, 16, 514}, {525799, 16, 1026},  {525800, 32, 513},
        {1000944, 32, 977},
        // Below 1000 the 32-bit subtraction wraps: always 32 heads.
        {999, 32, 0},      {0, 32, 0},          {1, 32, 0},
        {0xFFFFFFFFu, 32, 4194303},
    };
    for (const Case& c : cases) {
        const DiskGeometry g = ProposeGeometry(c.count);
        EXPECT_EQ(g.SectorsPerTrack, 32u) << c.count;
        EXPECT_EQ(g.Heads, c.heads) << c.count;
        EXPECT_EQ(g.Cylinders, c.cylinders) << c.count;
    }
}

// A drive too large for 32 heads x 32 sectors within 65535 cylinders (34 GB)
// is proposed 255 x 63 (16 x 63 holds less than 32 x 32); one too large for
// that as well keeps 32 x 32, for the geometry check to refuse.
TEST(DriveList, LargeDrivesAreProposedAGeometryThatFits) {
    const struct {
        uint32_t count, cylinders, heads, spt;
    } cases[] = {
        {65535u * 1024, 65535, 32, 32},
        {65536u * 1024, 4177, 255, 63},
        {125045424u, 7783, 255, 63},   // a 64 GB card
        {65535u * 16065, 65535, 255, 63},
        {65536u * 16065, 1028160, 32, 32},
    };
    for (const auto& c : cases) {
        const DiskGeometry g = ProposeGeometry(c.count);
        EXPECT_EQ(g.Cylinders, c.cylinders) << c.count;
        EXPECT_EQ(g.Heads, c.heads) << c.count;
        EXPECT_EQ(g.SectorsPerTrack, c.spt) << c.count;
    }
}

DriveAnswer Answer(uint64_t sectors, bool removable, std::string product = {}, bool hasId = false) {
    DriveAnswer a;
    a.answered = true;
    a.byteLength = sectors * 512;
    a.removable = removable;
    a.productId = std::move(product);
    a.hasProductId = hasId;
    return a;
}

TEST(DriveList, ListLines) {
    struct Case {
        std::string name;
        DriveAnswer answer;
        std::string line;
    };
    const Case cases[] = {
        {"3", Answer(1000944, true), "3: Removable, 1000944 sectors = 488 MB"},
        {"0", Answer(250069680, false), "0: 250069680 sectors = 122104 MB"},
        {"7", DriveAnswer{}, "7:  - - - -"},
        {"/dev/sdb", Answer(2047, true), "/dev/sdb: Removable, 2047 sectors = 0 MB"},
        // Past 2^32 sectors the line still shows the whole size.
        {"1", Answer(5860533168ull, false), "1: 5860533168 sectors = 2861588 MB"},
    };
    for (const Case& c : cases) EXPECT_EQ(DriveListLine(c.name, c.answer), c.line);
}

// What a drive is shown as: the system disk first, whatever else it is; a
// USB or memory-card disk is removable even when the kernel's flag is not set.
TEST(DriveList, KindAndMarks) {
    const struct {
        bool system, removable;
        std::string transport, kind, marks;
    } cases[] = {
        {true, false, "nvme", "system", "system disk, nvme"},
        {true, true, "usb", "system", "system disk, usb"},
        {false, true, "", "removable", "removable"},
        {false, false, "usb", "removable", "removable, usb"},
        {false, false, "mmc", "removable", "removable, mmc"},
        {false, false, "ata", "fixed", "fixed, ata"},
        {false, false, "", "fixed", "fixed"},
    };
    for (const auto& c : cases) {
        DriveAnswer a = Answer(1000, c.removable);
        a.systemDisk = c.system;
        a.transport = c.transport;
        EXPECT_EQ(DriveKind(a), c.kind) << c.marks;
        EXPECT_EQ(DriveMarks(a), c.marks);
    }
}

TEST(DriveList, DescriptionIsAtMost30BytesUpToAZero) {
    EXPECT_EQ(DriveDescription(Answer(1, false, "CF CARD  ", true)), "CF CARD  ");
    EXPECT_EQ(DriveDescription(Answer(1, false, std::string("SanDisk\0junk", 12), true)), "SanDisk");
    EXPECT_EQ(DriveDescription(Answer(1, false, std::string(40, 'X'), true)), std::string(30, 'X'));
    // No product identification: empty, whatever text came along.
    EXPECT_EQ(DriveDescription(Answer(1, false, "stale", false)), "");
    DriveAnswer silent;
    silent.hasProductId = true;
    silent.productId = "ghost";
    EXPECT_EQ(DriveDescription(silent), "");
}

TEST(DriveList, CountsPast32BitsAreHeldNotWrapped) {
    EXPECT_EQ(DriveSectorCount(1000944ull * 512), 1000944u);
    EXPECT_EQ(DriveSectorCount(511), 0u);
    EXPECT_EQ(DriveSectorCount(0xFFFFFFFFull * 512), 0xFFFFFFFFu);
    EXPECT_EQ(DriveSectorCount(0x100000000ull * 512), 0xFFFFFFFFu);          // 2 TiB
    EXPECT_EQ(DriveSectorCount((0x100000000ull + 1000) * 512), 0xFFFFFFFFu);
}

TEST(DriveList, ProbeDriveKeepsCountsLengthsAndDescriptions) {
    MemoryStorageProvider storage;
    MemoryDriveProber prober;
    Services svc{storage, prober};
    AppState s;
    s.DriveSectorCounts[5] = 77;
    s.DriveDescriptions[5] = "old";
    s.DriveByteLengths[5] = 77 * 512;
    prober.answers[2] = Answer(1000944, true, "CARD", true);
    prober.answers[4] = Answer(0x100000000ull + 5, false);

    std::vector<std::string> lines;
    for (int d = 0; d < 10; ++d) lines.push_back(ProbeDrive(s, svc, d));

    EXPECT_EQ(lines[2], "2: Removable, 1000944 sectors = 488 MB");
    EXPECT_EQ(lines[5], "5:  - - - -");
    EXPECT_EQ(s.DriveSectorCounts[2], 1000944u);
    EXPECT_EQ(s.DriveDescriptions[2], "CARD");
    EXPECT_EQ(s.DriveSectorCounts[5], 0u);
    EXPECT_EQ(s.DriveByteLengths[5], 0u);
    EXPECT_EQ(s.DriveDescriptions[5], "");
    // SectorCount follows the highest-numbered drive that answered.
    EXPECT_EQ(s.SectorCount, 0xFFFFFFFFu);
    EXPECT_EQ(s.DriveByteLengths[4], (0x100000000ull + 5) * 512);
    EXPECT_TRUE(IsProbablyPcDisk(s, 4));
    EXPECT_FALSE(IsProbablyPcDisk(s, 2));
    EXPECT_EQ(s.DrivePath, "\\\\.\\PhysicalDrive9");
}

}  // namespace
}  // namespace zxft
