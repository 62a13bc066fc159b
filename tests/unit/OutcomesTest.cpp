// What an outcome shows, decided once for both front ends: the boxes the
// desktop program shows in order, the lines the command line adds, and
// whether the command line fails. Then the whole road from a full file
// system to the words that name the file and the cause.
#include <gtest/gtest.h>

#include "outcomes/Outcomes.h"
#include "platform/headless/MemoryStorage.h"
#include "tests/support/TransferSupport.h"

namespace zxft {
namespace {

using test::PatternedSectors;
using test::RecordingFeedback;

std::vector<Msg> Boxes(const Outcome& o) {
    std::vector<Msg> b;
    for (const Notice& n : o.notices)
        if (!n.lineOnly) b.push_back(n.code);
    return b;
}

std::vector<Msg> LinesOnly(const Outcome& o) {
    std::vector<Msg> b;
    for (const Notice& n : o.notices)
        if (n.lineOnly) b.push_back(n.code);
    return b;
}

TEST(Outcomes, TransfersShowTheBoxesOfTheDesktopAndTheLinesOfTheCommandLine) {
    struct Case {
        const char* name;
        TransferKind kind;
        TransferEnd end;
        bool targetShort;
        bool status;
        std::vector<Msg> boxes;
        std::vector<Msg> linesOnly;
        std::vector<std::string> remarks;
        bool failed;
    };
    using K = TransferKind;
    using E = TransferEnd;
    const std::string incomplete = "t.img is incomplete: it holds 3 of 10 sectors";
    // A new image cut by a failure is not kept under its name.
    const std::string notWritten = "t.img was not written: it would hold only 3 of 10 sectors";
    const std::string rescueHint = "zxft read --rescue MAPFILE reads past sectors that cannot be read";
    const std::vector<Case> cases = {
        {"read complete", K::Read, E::Complete, false, true, {}, {}, {}, false},
        {"read, drive not opened", K::Read, E::DriveOpenFailed, false, false,
         {Msg::AccessDeniedError, Msg::SaveFileFailed}, {}, {}, true},
        {"read, image not created", K::Read, E::ImageCreateFailed, false, false,
         {Msg::SaveFileFailed}, {}, {}, true},
        {"read, target full", K::Read, E::TargetShort, true, true, {Msg::SaveFileFailed}, {},
         {notWritten}, true},
        {"read, a sector unreadable", K::Read, E::ReadFailed, false, true,
         {Msg::TransferReadFailed}, {}, {rescueHint, notWritten}, true},
        {"read, stopped", K::Read, E::Stopped, false, true, {}, {},
         {"interrupted after 3 of 10 sectors", incomplete}, true},
        {"read past the drive's end", K::Read, E::SourceEnded, false, true, {}, {},
         {"the source ended after 3 of 10 sectors", incomplete}, true},
        {"write, drive not opened", K::Write, E::DriveOpenFailed, false, false,
         {Msg::AccessDeniedError, Msg::WriteToDriveFailed}, {}, {}, true},
        {"write, image not opened", K::Write, E::ImageOpenFailed, false, false,
         {Msg::WriteToDriveFailed}, {}, {}, true},
        {"write, drive refused sectors", K::Write, E::Complete, true, true,
         {Msg::WriteToDriveFailed}, {}, {}, true},
        {"write onto its own image", K::Write, E::SameFile, false, false,
         {Msg::SameSourceAndTarget}, {}, {}, true},
        {"convert to the source's end", K::Convert, E::SourceEnded, false, true, {}, {}, {}, false},
        {"convert, source not opened", K::Convert, E::ImageOpenFailed, false, false,
         {Msg::FileOpenError}, {}, {}, true},
        // The desktop program ends these in silence; the command line says them.
        {"convert, target not created", K::Convert, E::ImageCreateFailed, false, false, {},
         {Msg::SaveFileFailed}, {}, true},
        {"convert onto its own source", K::Convert, E::SameFile, false, false,
         {Msg::SameSourceAndTarget}, {}, {}, true},
        {"create, not created", K::Create, E::ImageCreateFailed, false, false, {},
         {Msg::SaveFileFailed}, {}, true},
        {"create, geometry too large", K::Create, E::GeometryTooLarge, false, false,
         {Msg::GeometryTooLarge}, {}, {}, true},
        {"create, file system full", K::Create, E::TargetShort, true, true, {Msg::SaveFileFailed},
         {}, {notWritten}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransferResult r;
        r.end = c.end;
        // A target that ended the transfer says so by its end; one that was
        // short while the transfer went on (a drive) says so beside it.
        r.wentOnPastRefusal = c.targetShort && c.end != E::TargetShort;
        r.sectors = 3;
        r.requested = 10;
        const Outcome o = TransferOutcome(c.kind, r, "s.img", "t.img");
        EXPECT_EQ(o.status.has_value(), c.status);
        EXPECT_EQ(Boxes(o), c.boxes);
        EXPECT_EQ(LinesOnly(o), c.linesOnly);
        EXPECT_EQ(o.remarks, c.remarks);
        EXPECT_EQ(o.failed, c.failed);
    }
}

TEST(Outcomes, DataLossQuestionsInTheOrderTheyAreAsked) {
    AppState s;
    s.SourceIndex = 2;
    s.DriveSectorCounts[2] = 1000;
    EXPECT_EQ(DataLossQuestions(s, DataLossRisk::MediumWrite), std::vector<Msg>{Msg::AreYouSure});
    EXPECT_TRUE(DataLossQuestions(s, DataLossRisk::OpenBrowser).empty());
    s.DriveSectorCounts[2] = kPcDiskThreshold + 1;
    EXPECT_EQ(DataLossQuestions(s, DataLossRisk::MediumWrite),
              (std::vector<Msg>{Msg::AreYouSure, Msg::ProbablyPcDisk}));
    EXPECT_EQ(DataLossQuestions(s, DataLossRisk::OpenBrowser), std::vector<Msg>{Msg::ProbablyPcDisk});
}

TEST(Outcomes, VolumeFailuresNameTheVolumeAndTheCause) {
    AppState s;
    s.SourcePath = "card.hdf";
    const SelectionItem pick{7, 2};
    EraseStep step;
    step.outcome = EraseOutcome::WriteFailed;
    step.cause = "Input/output error";
    Outcome o = EraseStepOutcome(s, step, pick);
    ASSERT_EQ(o.notices.size(), 1u);
    EXPECT_EQ(o.notices[0].code, Msg::VolumeWriteFailed);
    EXPECT_EQ(o.notices[0].detail, "cannot write card.hdf: Input/output error");
    EXPECT_FALSE(EraseGoesOn(step));

    step.outcome = EraseOutcome::NotInCatalogue;
    o = EraseStepOutcome(s, step, pick);
    EXPECT_TRUE(o.notices.empty());   // the browser shows nothing for it
    EXPECT_EQ(o.remarks, std::vector<std::string>{"slot 7 of zonari C holds no file"});
    EXPECT_TRUE(o.failed);

    InitWriteReport init;
    init.failedWrites = 1;
    init.cause = "No space left on device";
    o = InitOutcome(s, init);
    ASSERT_EQ(o.notices.size(), 1u);
    EXPECT_EQ(o.notices[0].detail, "cannot write card.hdf: No space left on device");
    EXPECT_TRUE(o.failed);
    // "Zonaris written." is news, not a failure.
    o = InitOutcome(s, InitWriteReport{});
    EXPECT_EQ(Boxes(o), std::vector<Msg>{Msg::InitWritten});
    EXPECT_FALSE(o.failed);
}

// A read into a file system with room for part of the image: the transfer
// stops at the first write the file system refuses, and what is shown names
// the image, the system's cause and what the image holds.
TEST(Outcomes, ReadIntoAFullFileSystemNamesTheFileTheCauseAndTheIncompleteImage) {
    MemoryStorageProvider mem;
    MemoryDriveProber drives;
    Services svc{mem, drives};
    AppState s;
    s.SourceIndex = 3;
    s.DrivePath = "\\\\.\\PhysicalDrive3";
    mem.Put(s.DrivePath, PatternedSectors(20), true);
    s.DriveByteLengths[3] = 20 * 512;
    s.SectorCount = 20;
    mem.roomLeft = 5 * 512 + 100;
    RecordingFeedback fb;
    const TransferResult r = ReadDriveToImage(s, svc, "card.img", fb, TransferOptions{4});
    EXPECT_EQ(r.end, TransferEnd::TargetShort);
    EXPECT_EQ(r.sectors, 5u);
    EXPECT_EQ(r.cause, "No space left on device");
    const Outcome o = TransferOutcome(TransferKind::Read, r, s.DrivePath, "card.img");
    EXPECT_EQ(*o.status, "5 sectors copied from drive into file of 2660 bytes.");
    ASSERT_EQ(o.notices.size(), 1u);
    EXPECT_EQ(o.notices[0].code, Msg::SaveFileFailed);
    EXPECT_EQ(o.notices[0].detail, "cannot write card.img: No space left on device");
    EXPECT_EQ(o.remarks, std::vector<std::string>{"card.img was not written: it would hold only 5 of 20 sectors"});
    EXPECT_TRUE(o.failed);
}

// A tape stored in part names how far it got; one that stored nothing is
// "not imported" as before.
TEST(Outcomes, APartlyStoredTapeSaysHowFarItGot) {
    AppState s;
    struct Case { const char* what; Msg refusal; uint32_t stored, at, blocks; std::string detail; };
    for (const Case& c : {
             Case{"faulty", Msg::FaultyTap, 1, 2, 3,
                  "zero.tap: 1 of 3 blocks stored, block 2 is faulty: Faulty TAP file"},
             Case{"no place", Msg::NoPlaceInCat, 2, 3, 5,
                  "zero.tap: 2 of 5 blocks stored, block 3 is not stored: No place in CAT!"},
             Case{"nothing stored", Msg::FaultyTap, 0, 1, 3, "zero.tap was not imported"}}) {
        SCOPED_TRACE(c.what);
        ImportResult r;
        r.refusal = c.refusal;
        r.blocksStored = c.stored;
        r.refusedBlock = c.at;
        r.tapeBlocks = c.blocks;
        const Outcome o = ImportOutcome(s, r, "zero.tap");
        ASSERT_EQ(o.notices.size(), 1u);
        EXPECT_EQ(o.notices[0].detail, c.detail);
    }
}

// What a rescue lost is told in the volume's words, and the last line
// counts the bad sectors and names the map.
TEST(Outcomes, ARescueNamesWhatWasLost) {
    RescueResult r;
    r.transfer.sectors = 30;
    r.bad = {{3, 2}};
    std::vector<LostItem> lost{{.kind = LostItem::Kind::Catalogue, .zonari = 2, .letter = 'C', .sector = 1},
                               {.kind = LostItem::Kind::File, .zonari = 0, .letter = 'A', .name = "Rocket",
                                .type = 0, .badSectors = 2, .sectors = 14}};
    Outcome o = RescueOutcome(r, lost, "/dev/sdb", "card.hdf", "card.map");
    EXPECT_TRUE(o.failed);
    ASSERT_EQ(o.notices.size(), 1u);
    EXPECT_EQ(o.notices[0].text,
              "zonari C: catalogue sector 1 unreadable: its files cannot be listed\n"
              "A:Rocket (program): 2 of 14 sectors unreadable\n"
              "2 sectors unreadable (zeros in card.hdf), marked bad in card.map");
    r.bad.clear();
    o = RescueOutcome(r, {}, "/dev/sdb", "card.hdf", "card.map");
    EXPECT_FALSE(o.failed);
    EXPECT_TRUE(o.notices.empty());
}

}  // namespace
}  // namespace zxft
