#include <gtest/gtest.h>

#include "common/Messages.h"
#include "drives/HdfHeader.h"
#include "desktop/InitDialog.h"
#include "desktop/InitDialogIds.h"
#include "init/LayoutWriter.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/LayoutFixture.h"

namespace zxft {
namespace {

using namespace initdlg;
using test::Layout;
using test::LayoutRig;

class InitDialogTest : public ::testing::Test {
protected:
    // Opens the dialog on an image (or drive) of the geometry, as the Init button does.
    void Open(uint32_t c, uint32_t h, uint32_t s, Layout layout = Layout::Raw,
              std::size_t bytes = 0) {
        rig.Select(layout, std::vector<uint8_t>(bytes, 0xEE), c, h, s);
        dialog = std::make_unique<InitDialog>(rig.s, rig.svc);
        host = std::make_unique<HeadlessHost>(dialog.get());
        ASSERT_TRUE(host->Init());
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> t;
        for (const auto& b : host->boxes) t.push_back(b.text);
        return t;
    }
    const InitState& st() const { return dialog->State(); }

    LayoutRig rig;
    std::unique_ptr<InitDialog> dialog;
    std::unique_ptr<HeadlessHost> host;
};

TEST_F(InitDialogTest, OpensWithTheDefaultPlanAndNoRowSelected) {
    Open(980, 8, 32);
    HeadlessHost& h = *host;
    EXPECT_EQ(h.text(kCapacity), "125440 KB");
    EXPECT_EQ(h.text(kPlace), "125312 KB");
    EXPECT_EQ(h.text(kDataAtEdit), "1");
    ASSERT_EQ(h.items(kPlanList).size(), 36u);
    EXPECT_EQ(h.items(kPlanList)[0], "A -  7424 KB   960");
    EXPECT_EQ(h.items(kPlanList)[35], "9 -  1792 KB   224");
    EXPECT_EQ(h.text(kTotalSizes), "125184");
    EXPECT_EQ(h.text(kFree), "128");
    EXPECT_EQ(h.text(kDataSize), "");
    EXPECT_FALSE(st().RowSelected());

    // Notifications of the list other than a selection change pick nothing.
    h.control(kPlanList).caret = 0;
    for (int code : {2 /* double click */, 3 /* selection cancelled */, 4 /* focus */})
        EXPECT_TRUE(h.Press(kPlanList, code));
    EXPECT_FALSE(st().RowSelected());
    EXPECT_EQ(h.text(kDataSize), "");

    // The step buttons do nothing while no row is selected.
    for (int id : {kCylLess, kCylMore, kCatLess, kCatMore}) EXPECT_TRUE(h.Press(id));
    EXPECT_EQ(st().ZonariPlan[0].PlanCylinders, 58u);
    EXPECT_EQ(h.text(kDataSize), "");

    h.PickListItem(kPlanList, 0);
    EXPECT_EQ(h.text(kDataSize), "7393");
    EXPECT_EQ(h.text(kShare), "59");
    EXPECT_EQ(h.text(kCatSlots), "960");
}

TEST_F(InitDialogTest, Hdf256HalvesTheKilobytesAgain) {
    Open(980, 8, 32, Layout::Hdf256);
    EXPECT_EQ(host->text(kCapacity), "62720 KB");
    EXPECT_EQ(host->text(kPlace), "62656 KB");
    EXPECT_EQ(host->items(kPlanList)[0], "A -  3712 KB   480");
    EXPECT_EQ(host->text(kTotalSizes), "62592");
    EXPECT_EQ(host->text(kFree), "64");
}

TEST_F(InitDialogTest, StepsReplaceTheRowInPlace) {
    Open(980, 8, 32);
    HeadlessHost& h = *host;
    h.PickListItem(kPlanList, 0);
    h.Press(kCylMore);
    EXPECT_EQ(h.items(kPlanList)[0], "A -  7552 KB   960");
    EXPECT_EQ(h.items(kPlanList)[1], "B -  7552 KB   976");
    EXPECT_EQ(h.items(kPlanList).size(), 36u);
    EXPECT_EQ(h.control(kPlanList).selection, 0);
    EXPECT_EQ(h.text(kTotalSizes), "125312");
    EXPECT_EQ(h.text(kFree), "0");
    h.Press(kCylMore);
    EXPECT_EQ(h.text(kFree), "-128");
    h.Press(kCatMore);
    EXPECT_EQ(h.text(kCatSlots), "976");
    EXPECT_EQ(h.items(kPlanList)[0], "A -  7680 KB   976");
    EXPECT_EQ(st().ZonariPlan[1].PlanCylinders, 59u);   // no other row changes
}

TEST_F(InitDialogTest, StepsAtTheirLimitsStillRefresh) {
    // 16 x 64: every zonari is 64 cylinders of 1024 sectors, 65536 sectors.
    Open(7936, 16, 64);
    HeadlessHost& h = *host;
    h.PickListItem(kPlanList, 0);
    for (int id : {kDataSize, kShare, kTotalSizes, kFree}) h.SetText(id, "stale");
    h.items(kPlanList)[0] = "stale";
    h.Press(kCylMore);
    EXPECT_EQ(st().ZonariPlan[0].PlanCylinders, 64u);
    EXPECT_EQ(h.items(kPlanList)[0], "A - 32768 KB  4064");
    for (int id : {kDataSize, kShare, kTotalSizes, kFree}) EXPECT_NE(h.text(id), "stale") << id;
    // 254 entry sectors is the most.
    h.Press(kCatMore);
    EXPECT_EQ(st().ZonariPlan[0].EntrySectors, 254);
    EXPECT_EQ(h.text(kCatSlots), "4064");

    // Down to 0 cylinders and once more.
    for (int i = 0; i < 65; ++i) h.Press(kCylLess);
    EXPECT_EQ(st().ZonariPlan[0].PlanCylinders, 0u);
    EXPECT_EQ(h.items(kPlanList)[0], "A -     0 KB  4064");
    EXPECT_EQ(h.text(kDataSize), "-");
    EXPECT_EQ(h.text(kShare), "0");
}

TEST_F(InitDialogTest, EntrySectorsNeverGoBelowOne) {
    Open(100, 1, 32);   // zonari A: 160 sectors, 0 entry sectors
    HeadlessHost& h = *host;
    h.PickListItem(kPlanList, 0);
    EXPECT_EQ(h.text(kCatSlots), "0");
    h.Press(kCatLess);
    EXPECT_EQ(st().ZonariPlan[0].EntrySectors, 1);
    h.Press(kCatLess);
    EXPECT_EQ(st().ZonariPlan[0].EntrySectors, 1);
    EXPECT_EQ(h.text(kCatSlots), "16");
    h.PickListItem(kPlanList, 1);   // B has 0 too; ">" also gives 1
    h.Press(kCatMore);
    EXPECT_EQ(st().ZonariPlan[1].EntrySectors, 1);
}

TEST_F(InitDialogTest, DataAtIsTakenOnlyWhenTheLabelIsClicked) {
    Open(980, 8, 32);
    HeadlessHost& h = *host;
    const auto lines = h.items(kPlanList);
    h.PickListItem(kPlanList, 4);
    h.SetText(kDataAtEdit, "3");
    EXPECT_EQ(st().DataAtCylinder, 1);
    h.Press(kDataAtLabel);
    EXPECT_EQ(st().DataAtCylinder, 3);
    EXPECT_EQ(h.text(kPlace), "125056 KB");
    EXPECT_EQ(h.items(kPlanList), lines);
    EXPECT_EQ(h.control(kPlanList).selection, -1);
    EXPECT_EQ(h.text(kFree), "-128");
    EXPECT_EQ(h.text(kDataSize), "3824");   // the last texts stay
    h.Press(kCylMore);                      // no row selected any more
    EXPECT_EQ(st().ZonariPlan[4].PlanCylinders, 30u);

    struct Case { const char* typed; uint8_t taken; const char* shown; };
    // The edit takes three digits and shows the cylinder taken: a typed 300
    // is cylinder 44, and a fourth digit is not taken at all.
    for (const Case c : {Case{"0", 1, "1"}, Case{"256", 1, "1"}, Case{"300", 44, "44"},
                         Case{"3000", 44, "44"}, Case{"", 1, "1"}, Case{"x7", 1, "1"},
                         Case{"255", 255, "255"}, Case{"007", 7, "7"}}) {
        h.Type(kDataAtEdit, c.typed);
        h.Press(kDataAtLabel);
        EXPECT_EQ(st().DataAtCylinder, c.taken) << c.typed;
        EXPECT_EQ(h.text(kDataAtEdit), c.shown) << c.typed;
    }
}

TEST_F(InitDialogTest, ExitCancelAndEnter) {
    Open(980, 8, 32);
    EXPECT_TRUE(host->Press(kIdOk));
    EXPECT_FALSE(host->endResult);
    EXPECT_TRUE(host->Press(kExit));
    EXPECT_EQ(host->endResult, 1);
    Open(980, 8, 32);
    EXPECT_TRUE(host->Press(kIdCancel, 123));
    EXPECT_EQ(host->endResult, 1);
}

TEST_F(InitDialogTest, PerformInitWritesAndSaysSo) {
    Open(980, 8, 32, Layout::Raw, 980ull * 256 * 512);
    HeadlessHost& h = *host;
    h.SetText(kDataAtEdit, "3");   // typed, never applied
    EXPECT_TRUE(h.Press(kPerformInit));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Are you sure?", "Zonaris written."}));
    EXPECT_EQ(h.boxes[0].caption, "DATA LOSS DANGER!");
    EXPECT_TRUE(h.boxes[0].okCancel);
    EXPECT_EQ(h.waitCursors, 1);
    EXPECT_FALSE(h.endResult);
    const auto& b = rig.Bytes();
    EXPECT_EQ(b[0], 'A');
    EXPECT_EQ(b[1], 1);   // zonari A still at cylinder 1
    EXPECT_EQ(b[256 * 512 + 5], 'A');
    // The plan is unchanged and may be written again.
    EXPECT_TRUE(h.Press(kPerformInit));
    EXPECT_EQ(h.boxes.size(), 4u);
}

TEST_F(InitDialogTest, QuestionsAndRefusals) {
    const std::string sure = "Are you sure?", pc = "Probably PC disk!",
                      none = "No drive or image file is selected.", written = "Zonaris written.";
    const std::size_t driveBytes = 20ull * 68 * 512;   // 20 cylinders of 4 x 17
    struct Case {
        const char* name;
        Layout layout;
        int32_t source;             // -1: the rig's own
        uint32_t driveSectors;      // what the last scan found
        std::vector<MbAnswer> answers;
        std::vector<std::string> boxes;
        bool writes, ends;
    };
    const Case cases[] = {
        {"cancel", Layout::Raw, -1, 0, {MbAnswer::Cancel}, {sure}, false, false},
        {"drive of 4000000", Layout::Drive512, -1, 4000000, {}, {sure, written}, true, false},
        {"drive of 4000001", Layout::Drive512, -1, 4000001, {}, {sure, pc, written}, true, false},
        {"cancel on PC disk", Layout::Drive512, -1, 4000001, {MbAnswer::Ok, MbAnswer::Cancel},
         {sure, pc}, false, false},
        {"no source", Layout::Raw, kSourceNone, 0, {}, {none}, false, true},
    };
    for (const Case& c : cases) {
        Open(20, 4, 17, c.layout, driveBytes);
        if (c.source >= 0) rig.s.SourceIndex = c.source;
        if (c.driveSectors) {
            rig.s.DriveSectorCounts[test::kRigDrive] = c.driveSectors;
            rig.s.DriveByteLengths[test::kRigDrive] = 0;
        }
        for (MbAnswer a : c.answers) host->boxAnswers.push_back(a);
        const auto before = rig.Bytes();
        EXPECT_EQ(host->Press(kPerformInit), !c.ends) << c.name;
        EXPECT_EQ(BoxTexts(), c.boxes) << c.name;
        // Each question and refusal with its own caption, icon and buttons.
        struct Look { std::string text, caption; MbIcon icon; bool okCancel; };
        const Look looks[] = {{sure, "DATA LOSS DANGER!", MbIcon::Question, true},
                              {pc, "Warning!", MbIcon::Warning, true},
                              {none, "Error", MbIcon::Warning, false}};
        for (const auto& box : host->boxes) {
            for (const Look& l : looks) {
                if (box.text != l.text) continue;
                EXPECT_EQ(box.caption, l.caption) << c.name;
                EXPECT_EQ(box.icon, l.icon) << c.name << ": " << box.text;
                EXPECT_EQ(box.okCancel, l.okCancel) << c.name << ": " << box.text;
            }
        }
        EXPECT_EQ(rig.Bytes() != before, c.writes) << c.name;
        EXPECT_EQ(host->endResult.has_value(), c.ends) << c.name;
        if (c.ends) {
            EXPECT_EQ(*host->endResult, 1);
        }
    }
}

TEST_F(InitDialogTest, PlansThatCannotBeWrittenAreRefusedBeforeWriting) {
    // A drive of 20 cylinders with the geometry saying 21: the plan reaches past its end.
    Open(21, 4, 17, Layout::Drive512, 20ull * 68 * 512);
    auto before = rig.Bytes();
    EXPECT_TRUE(host->Press(kPerformInit));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Are you sure?",
                                                   MessageFor(Msg::PlanPastEnd).text}));
    EXPECT_EQ(rig.Bytes(), before);
    EXPECT_EQ(host->waitCursors, 0);
    EXPECT_FALSE(host->endResult);

    // One sector per cylinder: the starts pass 65535. Refused without a question.
    Open(70000, 1, 1);
    EXPECT_TRUE(host->Press(kPerformInit));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{MessageFor(Msg::PlanCylinderOverflow).text}));
    EXPECT_TRUE(rig.Bytes().empty());
}

TEST_F(InitDialogTest, AnImageIsNotGrownAndAGeometryMustDescribeADisk) {
    struct Case {
        const char* name;
        uint32_t c, h, s;
        std::size_t bytes;
        std::vector<std::string> boxes;
    };
    const std::string sure = "Are you sure?";
    const Case cases[] = {
        // The geometry says 21 cylinders, the image holds 20: it would grow.
        {"image one cylinder short", 21, 4, 17, 20ull * 68 * 512,
         {sure, MessageFor(Msg::PlanPastImageEnd).text}},
        {"image of the geometry", 20, 4, 17, 20ull * 68 * 512, {sure, "Zonaris written."}},
        {"no heads", 20, 0, 17, 20ull * 68 * 512, {MessageFor(Msg::GeometryUnusable).text}},
        {"sectors past the header field", 20, 4, 256, 20ull * 4 * 256 * 512,
         {MessageFor(Msg::GeometryUnusable).text}},
    };
    for (const Case& c : cases) {
        Open(c.c, c.h, c.s, Layout::Raw, c.bytes);
        const auto before = rig.Bytes();
        EXPECT_TRUE(host->Press(kPerformInit));
        EXPECT_EQ(BoxTexts(), c.boxes) << c.name;
        EXPECT_EQ(rig.Bytes().size(), c.bytes) << c.name;
        if (c.boxes.back() != "Zonaris written.") {
            EXPECT_EQ(rig.Bytes(), before) << c.name;
        }
    }
}

// A medium of 20 cylinders of 4 x 17 with the geometry saying more: the
// free room is counted to the medium's end, so it shows how far the zonaris
// reach past it, and Perform Init is refused before the question. The
// dialog measures the medium as the Init button does.
TEST_F(InitDialogTest, TheFreeRoomEndsAtTheMediumsEnd) {
    constexpr uint32_t kPerCylinder = 4 * 17;
    // The medium's bytes: data sectors of 512 or 256 bytes, after a header.
    auto medium = [](Layout layout) {
        const bool small = layout == Layout::Hdf256;
        std::vector<uint8_t> b(20ull * kPerCylinder * (small ? 256 : 512), 0xEE);
        if (layout == Layout::Hdf || small) {
            const auto h = MakeHdfHeader(small, 20, 4, 17);
            b.insert(b.begin(), h.begin(), h.end());
        }
        return b;
    };
    struct Case {
        const char* name;
        Layout layout;
        uint32_t cylinders;
        const char* free;     // KB
        Msg refusal;          // InitWritten: it fits and is written
        const char* note;     // line 218: both sizes when they differ
    };
    const Case cases[] = {
        // 40 cylinders plan 38 x 68 sectors from cylinder 1, and the
        // zonaris of no cylinders after them one catalogue sector: up to
        // sector 2653 of the medium's 1360, 1293 sectors short.
        {"RAW image", Layout::Raw, 40, "-647", Msg::PlanPastImageEnd,
         "The geometry 40/4/17 is 1360 KB, the image 680 KB."},
        {"HDF image", Layout::Hdf, 40, "-647", Msg::PlanPastImageEnd,
         "The geometry 40/4/17 is 1360 KB, the image 680 KB."},
        {"HDF256 image", Layout::Hdf256, 40, "-324", Msg::PlanPastImageEnd,
         "The geometry 40/4/17 is 680 KB, the image 340 KB."},
        {"drive", Layout::Drive512, 40, "-647", Msg::PlanPastEnd,
         "The geometry 40/4/17 is 1360 KB, the drive 680 KB."},
        // 19 cylinders of zonaris fill the medium; the catalogue sector
        // after them is one too many, and no rounding hides it.
        {"RAW image one cylinder short", Layout::Raw, 21, "-1", Msg::PlanPastImageEnd,
         "The geometry 21/4/17 is 714 KB, the image 680 KB."},
        // The geometry of the medium: the free room is the geometry's.
        {"RAW image of its geometry", Layout::Raw, 20, "34", Msg::InitWritten, ""},
        {"drive of its geometry", Layout::Drive512, 20, "34", Msg::InitWritten, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.Select(c.layout, medium(c.layout), c.cylinders, 4, 17);
        dialog = std::make_unique<InitDialog>(rig.s, rig.svc, MeasureInitTarget(rig.s, rig.svc));
        host = std::make_unique<HeadlessHost>(dialog.get());
        ASSERT_TRUE(host->Init());
        EXPECT_EQ(host->text(kFree), c.free);
        EXPECT_EQ(host->text(kMediumNote), c.note);
        const auto before = rig.Bytes();
        EXPECT_TRUE(host->Press(kPerformInit));
        if (c.refusal == Msg::InitWritten) {
            EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Are you sure?", "Zonaris written."}));
            continue;
        }
        ASSERT_EQ(BoxTexts(), (std::vector<std::string>{MessageFor(c.refusal).text}));
        EXPECT_EQ(host->boxes[0].caption, "Init");
        EXPECT_EQ(rig.Bytes(), before);
        EXPECT_FALSE(host->endResult);
    }
}

TEST_F(InitDialogTest, AMediumHeldByAnotherProgramIsNotWritten) {
    Open(20, 4, 17, Layout::Drive512, 20ull * 68 * 512);
    const auto before = rig.Bytes();
    rig.storage.refuseClaim[test::kRigDrivePath] = ClaimRefusal::VolumeLocked;
    EXPECT_TRUE(host->Press(kPerformInit));
    ASSERT_EQ(host->boxes.size(), 2u);
    EXPECT_NE(host->boxes[1].text.find("a volume on the disk could not be locked"),
              std::string::npos)
        << host->boxes[1].text;
    EXPECT_EQ(rig.Bytes(), before);
    EXPECT_FALSE(host->endResult);

    // Without the refusal the run holds the drive for writing, then lets go.
    rig.storage.refuseClaim.clear();
    EXPECT_TRUE(host->Press(kPerformInit));
    ASSERT_FALSE(rig.storage.claims.empty());
    EXPECT_EQ(rig.storage.claims.back().mode, ClaimMode::Write);
    EXPECT_EQ(rig.storage.HeldLocks(test::kRigDrivePath), 0);
}

TEST_F(InitDialogTest, FailedWritesAreReportedAfterTheRun) {
    Open(20, 4, 17, Layout::Drive512, 20ull * 68 * 512);
    rig.storage.faults.failAt = 2;   // zonari A's header, after the old table was cleared
    rig.storage.faults.sticky = false;
    EXPECT_TRUE(host->Press(kPerformInit));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              "Are you sure?",
                              "1 sector could not be written, the first being sector 68: the new "
                              "layout is incomplete; the zonari table was not written."}));
    EXPECT_EQ(host->boxes[1].icon, MbIcon::Warning);
    EXPECT_EQ(host->boxes[1].caption, "Init");
    // The writing went on: zonari B's header stands after A's failed one.
    const uint64_t b = PlanEntry(st(), 1).FirstSector;
    EXPECT_EQ(rig.Bytes()[b * 512 + 5], 'B');
}

}  // namespace
}  // namespace zxft
