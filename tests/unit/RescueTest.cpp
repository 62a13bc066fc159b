// The rescue of a failing drive: the map's format as ddrescue reads and
// writes it, sectors read around bad places, resumed from the map, and new
// PC files that take their name only whole.
#include <gtest/gtest.h>

#include <cstring>

#include "drives/Rescue.h"
#include "drives/RescueMap.h"
#include "drives/Transfer.h"
#include "platform/headless/MemoryStorage.h"
#include "tests/support/TransferSupport.h"

namespace zxft {
namespace {

using test::PatternedSectors;
using test::RecordingFeedback;

const std::string kDrive = "\\\\.\\PhysicalDrive3";

TEST(RescueMap, ReadsWhatDdrescueWritesAndRefusesWhatItWouldNot) {
    const std::string ddrescue =
        "# Mapfile. Created by GNU ddrescue version 1.27\n"
        "# Command line: ddrescue /dev/sdb card.img card.map\n"
        "# current_pos  current_status  current_pass\n"
        "0x00001000     +               1\n"
        "#      pos        size  status\n"
        "0x00000000  0x00000400  +\n"
        "0x00000400  0x00000200  -\n"
        "0x00000600  0x00000A00  +\n";
    std::string why;
    auto map = RescueMap::Parse(ddrescue, why);
    ASSERT_TRUE(map) << why;
    EXPECT_EQ(map->currentPos, 0x1000u);
    EXPECT_EQ(map->currentStatus, '+');
    ASSERT_EQ(map->Blocks().size(), 3u);
    EXPECT_EQ(map->BytesOf(RescueStatus::Bad, 0, 0x1000), 0x200u);
    // What this program writes reads back as the same blocks.
    auto again = RescueMap::Parse(map->Format(), why);
    ASSERT_TRUE(again) << why;
    EXPECT_EQ(again->Blocks(), map->Blocks());

    struct Case { const char* what; const char* text; };
    for (const Case& c : {Case{"no position line", "# only comments\n"},
                          Case{"a gap between blocks", "0 +\n0x0 0x200 +\n0x400 0x200 -\n"},
                          Case{"an unknown status", "0 +\n0x0 0x200 x\n"},
                          Case{"an empty block", "0 +\n0x0 0x0 +\n"},
                          Case{"a block past 64 bits", "0 +\n0xFFFFFFFFFFFFFF00 0x200 +\n"},
                          Case{"a number that is none", "0 +\n0x0 0x2G0 +\n"}}) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(RescueMap::Parse(c.text, why));
        EXPECT_FALSE(why.empty());
    }
}

TEST(RescueMap, MarksJoinAndSplitBlocks) {
    RescueMap map(0x1000);
    map.Mark(0x200, 0x200, RescueStatus::Rescued);
    map.Mark(0x400, 0x200, RescueStatus::Rescued);
    map.Mark(0x300, 0x100, RescueStatus::Bad);
    const std::vector<RescueBlock> want{{0, 0x200, RescueStatus::NotTried},
                                        {0x200, 0x100, RescueStatus::Rescued},
                                        {0x300, 0x100, RescueStatus::Bad},
                                        {0x400, 0x200, RescueStatus::Rescued},
                                        {0x600, 0xA00, RescueStatus::NotTried}};
    EXPECT_EQ(map.Blocks(), want);
    // Past its end the map grows, and what it never held is not tried.
    map.Mark(0x1200, 0x200, RescueStatus::Rescued);
    EXPECT_EQ(map.End(), 0x1400u);
    EXPECT_EQ(map.BytesOf(RescueStatus::NotTried, 0, 0x1400), 0x200u + 0xA00 + 0x200);
    const auto open = map.NotRescued(0x200, 0x800);
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0], (RescueBlock{0x300, 0x100, RescueStatus::Bad}));
    EXPECT_EQ(open[1], (RescueBlock{0x600, 0x200, RescueStatus::NotTried}));
}

class RescueRun : public ::testing::Test, public test::TransferWorld {
protected:
    RescueRun() {
        s.SourceIndex = 3;
        s.Cylinders = 4;
        s.Heads = 2;
        s.SectorsPerTrack = 4;
        s.ImageFormat = kFormatRaw;
        drive = PatternedSectors(32);
        s.DriveByteLengths[3] = drive.size();
        s.SectorCount = 32;
        mem.Put(kDrive, drive, true);
        opt.mapPath = "card.map";
        opt.blockSectors = 8;
    }
    void Bad(uint64_t first, uint64_t count, int failsLeft = -1) {
        BadPlace p{kDrive, first * 512, (first + count) * 512, true, false, false};
        p.failsLeft = failsLeft;
        mem.faults.bad.push_back(p);
    }
    RescueMap Map() {
        const auto bytes = File("card.map");
        std::string why;
        auto map = RescueMap::Parse(std::string(bytes.begin(), bytes.end()), why);
        EXPECT_TRUE(map) << why;
        return map ? *map : RescueMap{};
    }
    // Every good sector of the image is the drive's, every bad one zeros.
    void ExpectImage(const std::vector<SectorRange>& bad) {
        const auto image = File("card.raw");
        ASSERT_EQ(image.size(), drive.size());
        for (uint64_t k = 0; k < 32; ++k) {
            bool isBad = false;
            for (const auto& b : bad) isBad = isBad || (k >= b.first && k < b.End());
            const uint8_t* got = image.data() + k * 512;
            if (isBad)
                EXPECT_TRUE(std::all_of(got, got + 512, [](uint8_t b) { return b == 0; })) << k;
            else
                EXPECT_EQ(std::memcmp(got, drive.data() + k * 512, 512), 0) << k;
        }
    }
    std::vector<uint8_t> drive;
    RescueOptions opt;
    RecordingFeedback fb;
};

TEST_F(RescueRun, ReadsAroundBadSectorsAndMarksThem) {
    struct Case { const char* what; std::vector<SectorRange> bad; };
    for (const Case& c : {Case{"none", {}},
                          Case{"one sector inside a request", {{3, 1}}},
                          Case{"a run across two requests", {{6, 4}}},
                          Case{"the first and the last", {{0, 1}, {31, 1}}}}) {
        SCOPED_TRACE(c.what);
        mem.Remove("card.map");
        mem.faults = FaultPlan{};
        for (const auto& b : c.bad) Bad(b.first, b.count);
        const RescueResult r = RescueDriveToImage(s, svc, "card.raw", fb, opt);
        EXPECT_EQ(r.transfer.end, TransferEnd::Complete);
        EXPECT_EQ(r.bad, c.bad);
        ExpectImage(c.bad);
        const RescueMap map = Map();
        uint64_t badBytes = 0;
        for (const auto& b : c.bad) badBytes += b.count * 512;
        EXPECT_EQ(map.BytesOf(RescueStatus::Bad, 0, drive.size()), badBytes);
        EXPECT_EQ(map.BytesOf(RescueStatus::Rescued, 0, drive.size()), drive.size() - badBytes);
        EXPECT_EQ(map.currentStatus, '+');
    }
}

TEST_F(RescueRun, AResumeReadsOnlyWhatIsNotRescuedAndRecoversFlakySectors) {
    Bad(4, 2);
    Bad(20, 1, 2);  // fails its request and its own read, then reads
    RescueResult r = RescueDriveToImage(s, svc, "card.raw", fb, opt);
    EXPECT_EQ(r.bad, (std::vector<SectorRange>{{4, 2}, {20, 1}}));
    // The drive heals at 4..5; a resume reads those three sectors alone.
    mem.faults.bad.clear();
    counted.reads.clear();
    r = RescueDriveToImage(s, svc, "card.raw", fb, opt);
    EXPECT_TRUE(r.resumed);
    EXPECT_TRUE(r.bad.empty());
    EXPECT_EQ(r.readThisRun, 3u);
    for (const auto& read : counted.reads)
        if (read.path == kDrive)
            EXPECT_TRUE((read.offset >= 4 * 512 && read.offset < 6 * 512) || read.offset == 20 * 512)
                << read.offset;
    ExpectImage({});
}

TEST_F(RescueRun, RetriesGoOverTheBadSectorsAgain) {
    Bad(9, 1, 2);  // two failures: the first pass's request and its sector
    opt.retries = 0;
    EXPECT_EQ(RescueDriveToImage(s, svc, "card.raw", fb, opt).BadSectors(), 1u);
    mem.Remove("card.map");
    mem.faults = FaultPlan{};
    Bad(9, 1, 2);
    opt.retries = 1;
    const RescueResult r = RescueDriveToImage(s, svc, "card.raw", fb, opt);
    EXPECT_EQ(r.BadSectors(), 0u);
    ExpectImage({});
}

TEST_F(RescueRun, OnlyTheRangesAskedForAreRead) {
    opt.ranges = {{2, 3}, {16, 4}};
    const RescueResult r = RescueDriveToImage(s, svc, "card.raw", fb, opt);
    EXPECT_EQ(r.transfer.sectors, 7u);
    const RescueMap map = Map();
    EXPECT_EQ(map.BytesOf(RescueStatus::Rescued, 0, drive.size()), 7u * 512);
    EXPECT_EQ(map.BytesOf(RescueStatus::NotTried, 0, drive.size()), 25u * 512);
}

TEST_F(RescueRun, AMapThatIsNoneOrHasNoImageIsRefusedBeforeAnythingIsWritten) {
    mem.Put("card.map", {'x', '\n'});
    RescueResult r = RescueDriveToImage(s, svc, "card.raw", fb, opt);
    EXPECT_EQ(r.mapProblem, RescueMapProblem::NotAMap);
    EXPECT_FALSE(mem.Exists("card.raw"));
    const std::string good = "0 ?\n0x0 0x4000 ?\n";
    mem.Put("card.map", std::vector<uint8_t>(good.begin(), good.end()));
    r = RescueDriveToImage(s, svc, "card.raw", fb, opt);
    EXPECT_EQ(r.mapProblem, RescueMapProblem::NoImage);
}

TEST_F(RescueRun, ReadFailureNamesItsSector) {
    Bad(13, 1);
    const TransferResult r = ReadDriveToImage(s, svc, "card.raw", fb, TransferOptions{8});
    EXPECT_EQ(r.end, TransferEnd::ReadFailed);
    EXPECT_EQ(r.failedSector, 13u);
}

// A new file takes its name only when committed: a read cut by a failure
// leaves nothing under it, nor its temporary, and the file it was to
// replace keeps its bytes.
TEST_F(RescueRun, ACutReadLeavesTheOldFileAndNoTemporary) {
    mem.createsWhole = true;
    const std::vector<uint8_t> old(100, 0x55);
    struct Case { const char* what; bool existed; bool fail; };
    for (const Case& c : {Case{"new, failed", false, true}, Case{"replacing, failed", true, true},
                          Case{"replacing, whole", true, false}}) {
        SCOPED_TRACE(c.what);
        mem.faults = FaultPlan{};
        mem.Remove("card.raw");
        if (c.existed) mem.Put("card.raw", old);
        if (c.fail) Bad(13, 1);
        ReadDriveToImage(s, svc, "card.raw", fb, TransferOptions{8});
        EXPECT_FALSE(mem.Exists(MemoryStorageProvider::TemporaryName("card.raw")));
        if (!c.fail) EXPECT_EQ(File("card.raw"), drive);
        else if (c.existed) EXPECT_EQ(File("card.raw"), old);
        else EXPECT_FALSE(mem.Exists("card.raw"));
    }
}

}  // namespace
}  // namespace zxft
