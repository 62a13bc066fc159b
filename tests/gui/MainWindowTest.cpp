// The main window's controller on the headless host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "desktop/MainWindow.h"
#include "desktop/MainWindowIds.h"
#include "common/Messages.h"
#include "drives/HdfHeader.h"
#include "desktop/InitDialogIds.h"
#include "desktop/BrowserIds.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/MemoryStorage.h"

namespace zxft {
namespace {

using namespace mainwin;

// Drives the main window's controller through an in-memory host and checks the texts, boxes,
// button faces, file dialogs and shared state that a command leaves behind. A test fills the
// prober and the storage first, because start-up scans the drives, then initialises the host and
// plays the user by picking, clicking, pressing and typing. Window and test share one AppState,
// which tests also set directly to skip steps. Answers to file dialogs and boxes are queued before
// the press that needs them, and the onModal hook stands in for the user of a child dialog,
// changing the state as that child would.
const std::vector<int> kRadios = {kRadioRaw, kRadioHdf, kRadioHdf256};

// A host that also logs, in order, the calls whose order matters at start-up.
class LoggingHost : public HeadlessHost {
public:
    using HeadlessHost::HeadlessHost;
    // One list for calls of different kinds, so their order relative to each other can be checked
    // and not just their results. Start empties it.
    std::vector<std::string> log;
    // Like the other overrides here, this records the call first and then passes it to the base,
    // so the headless host still holds the state that tests read back.
    void CentreOnDesktop() override { log.push_back("centre"); HeadlessHost::CentreOnDesktop(); }
    void SetIcons(int id) override { log.push_back("icons " + std::to_string(id)); HeadlessHost::SetIcons(id); }
    void SetText(int id, const std::string& t) override {
        log.push_back("text " + std::to_string(id) + "=" + t);
        HeadlessHost::SetText(id, t);
    }
    // The base's return value is handed on, so a caller that uses the index of the new line gets
    // the same one as without logging.
    int ListAdd(int id, const std::string& item) override {
        log.push_back("add " + item);
        return HeadlessHost::ListAdd(id, item);
    }
    bool CreateProgressBar() override { log.push_back("progress"); return HeadlessHost::CreateProgressBar(); }
    void ProgressSetRange(int lo, int hi) override {
        log.push_back("range " + std::to_string(lo) + ".." + std::to_string(hi));
        HeadlessHost::ProgressSetRange(lo, hi);
    }
    void ProgressSetStep(int step) override { log.push_back("step " + std::to_string(step)); HeadlessHost::ProgressSetStep(step); }
    void SetChecked(int id, bool on) override {
        log.push_back("check " + std::to_string(id) + (on ? " on" : " off"));
        HeadlessHost::SetChecked(id, on);
    }
    // Boxes go into the same log as the control calls, which lets a test find what the window did
    // right after a box was answered.
    MbAnswer MessageBox(const MessageBoxRequest& r) override {
        log.push_back("box " + r.text);
        return HeadlessHost::MessageBox(r);
    }
};

// Builds a prober answer from a size in 512-byte sectors: 2048 sectors become 1048576 bytes, which
// the list shows as 1 MB. An empty product means the drive reports no product id, rather than an
// empty one.
DriveAnswer Answer(uint64_t sectors, bool removable = false, const std::string& product = {}) {
    DriveAnswer a;
    a.answered = true;
    a.byteLength = sectors * 512;
    a.removable = removable;
    a.hasProductId = !product.empty();
    a.productId = product;
    return a;
}

// Works for drives 0 to 9 only, as the number is made into a single character. The cast matters:
// '0' + d is an int, which cannot be appended to a string as a digit.
std::string DrivePath(int d) { return std::string("\\\\.\\PhysicalDrive") + char('0' + d); }

class MainWindowTest : public testing::Test {
protected:
    // The order of these members is part of the set-up. They are built from top to bottom, and svc
    // refers to storage and prober, w to s and svc, and host to w, so a member moved above one it
    // uses would be built from something not yet alive.
    MemoryStorageProvider storage;
    MemoryDriveProber prober;
    Services svc{storage, prober};
    AppState s;
    MainWindow w{s, svc};
    LoggingHost host{&w};

    // Done before Init adds any line, so the list is sorted from its first item, and tests look
    // lines up through LineOf instead of assuming a position.
    void SetUp() override { host.MarkSorted(kDriveList); }

    // Runs the start-up and then drops what it logged, so later checks see only what the test
    // itself caused. Drives must be put in place before this call, since Init reads the prober. A
    // test about start-up itself calls host.Init directly to keep the log.
    void Start() {
        host.Init();
        host.log.clear();
        host.faces.clear();
        host.boxes.clear();
    }
    // A drive with sector 0 as given (the rest of the device zero).
    void PutDrive(int d, uint64_t sectors, std::vector<uint8_t> sector0, const std::string& product = {}) {
        // The size shown in the window comes from this answer and not from the stored bytes, so a
        // drive of 1000944 sectors needs only a few real ones. Drives made here are all removable.
        prober.answers[d] = Answer(sectors, true, product);
        // sector0 came in by value, so padding it leaves the caller's vector at its own length,
        // and a test can still compare its 512 bytes with the buffer. An empty vector gives a
        // drive of zeros.
        sector0.resize(4096, 0);
        storage.Put(DrivePath(d), sector0, true);
    }
    // The list line of drive d, by its digit (the list is sorted).
    int LineOf(int d) {
        // A line starts with its drive's digit, as in "4: Removable, ...", so the first character
        // is enough to find it.
        const auto& items = host.items(kDriveList);
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i][0] == '0' + d) return static_cast<int>(i);
        // Reached when the list has no line for the drive, for example before Init has filled it.
        return -1;
    }
};

TEST_F(MainWindowTest, StartUpInOrder) {
    // The answers are given out of order, 3 before 0, to show that the list goes by drive number.
    // Drives without an answer still get a line, so there are ten in all.
    prober.answers[3] = Answer(1000944, true, "CF CARD");
    prober.answers[0] = Answer(250069680);
    EXPECT_FALSE(host.Init());

    // The whole log is compared, so an added, missing or moved call fails the test. The megabytes
    // are the sectors divided by 2048 and rounded down: 250069680 gives 122104, and 1000944 gives
    // 488.
    const std::vector<std::string> want = {
        "centre", "icons 100", "text 1014=1", "text 103=2", "text 104=3", "text 1010=0",
        "add 0: 250069680 sectors = 122104 MB", "add 1:  - - - -", "add 2:  - - - -",
        "add 3: Removable, 1000944 sectors = 488 MB", "add 4:  - - - -", "add 5:  - - - -",
        "add 6:  - - - -", "add 7:  - - - -", "add 8:  - - - -", "add 9:  - - - -",
        "progress", "range 0..49", "step 1", "check 1005 on",
    };
    EXPECT_EQ(host.log, want);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(host.items(kDriveList).size(), 10u);
    EXPECT_EQ(s.SourceIndex, kSourceNone);
    EXPECT_EQ(s.DriveDescriptions[3], "CF CARD");
    EXPECT_EQ(s.SectorCount, 1000944u);  // the highest drive that answered

    // The first command that reads the edits takes 1, 2 and 3.
    w.ReadGeometryFields(host);
    // Start-up wrote three different numbers into edits 1014, 103 and 104, so this also shows
    // which edit feeds which field; two swapped edits would give swapped values.
    EXPECT_EQ(s.SectorsPerTrack, 1u);
    EXPECT_EQ(s.Heads, 2u);
    EXPECT_EQ(s.Cylinders, 3u);
}

TEST_F(MainWindowTest, ProgressBarFailureIsReportedOwnerlessAndStartUpGoesOn) {
    // Must be set before Init, because the bar is created during start-up.
    host.failProgressBar = true;
    host.Init();
    // Asserted rather than expected, since the lines below index the first box and cannot run
    // without one.
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Progress Bar Failed.");
    EXPECT_EQ(host.boxes[0].caption, "Error");
    EXPECT_EQ(host.boxes[0].icon, MbIcon::Error);
    EXPECT_TRUE(host.boxes[0].ownerless);
    EXPECT_FALSE(host.boxes[0].okCancel);
    // The box's place in the log is needed to show that start-up went on: the range is set
    // straight after it, and the last step of a normal start is still reached.
    const auto at = std::find(host.log.begin(), host.log.end(), "box Progress Bar Failed.");
    ASSERT_NE(at, host.log.end());
    EXPECT_EQ(*(at + 1), "range 0..49");
    EXPECT_EQ(host.log.back(), "check 1005 on");
}

TEST_F(MainWindowTest, RescanAndDeviceChangeRebuildTheListAndBlankTheLines) {
    PutDrive(2, 1000944, {});
    Start();
    host.PickListItem(kDriveList, LineOf(2));
    ASSERT_EQ(s.SourceIndex, 2);
    // The status line and the sector count are given texts of their own to show that a rescan
    // leaves them alone, unlike the four source lines.
    host.SetText(kStatusLine, "RWinfo");
    host.SetText(kSectorCount, "1234");

    // A card appears in drive 5 and drive 2 goes away.
    prober.answers[5] = Answer(2048, true);
    // A default answer is one that was not given, so drive 2 turns into an empty slot while its
    // line stays in the list.
    prober.answers[2] = DriveAnswer{};
    // The Rescan button and the system's device change must end in the same list and state; they
    // differ only in the button faces shown.
    for (bool button : {true, false}) {
        host.faces.clear();
        host.sleptMs = 0;
        // Set again in both rounds, because the first one ends with no source selected and the
        // second would then prove nothing.
        s.SourceIndex = 2;
        // A visible text is put in each line so that the single space expected below can only come
        // from the rescan.
        for (int id : {kSourceLine, kMediumLine, kCountLine, kDescriptionLine}) host.SetText(id, "x");
        if (button) host.Press(kRescan);
        else host.SendDeviceChange();

        const auto& items = host.items(kDriveList);
        ASSERT_EQ(items.size(), 10u);
        EXPECT_EQ(items[2], "2:  - - - -");
        EXPECT_EQ(items[5], "5: Removable, 2048 sectors = 1 MB");
        for (int id : {kSourceLine, kMediumLine, kCountLine, kDescriptionLine}) EXPECT_EQ(host.text(id), " ");
        EXPECT_EQ(s.SourceIndex, kSourceNone);
        // The count of the drive that left must go as well, or a later command could still take
        // slot 2 for a drive of 1000944 sectors.
        EXPECT_EQ(s.DriveSectorCounts[2], 0u);
        // The counter is zeroed at the top of the round, so this is the wait of one rescan and not
        // the sum of both.
        EXPECT_EQ(host.sleptMs, 150u);
        EXPECT_EQ(host.text(kStatusLine), "RWinfo");
        EXPECT_EQ(host.text(kSectorCount), "1234");
        using Faces = std::vector<std::pair<int, int>>;
        // A press shows the pressed face 10 and then the normal face 9. A device change has no
        // press to show, so only the normal face is set.
        EXPECT_EQ(host.faces, (button ? Faces{{kRescan, 10}, {kRescan, 9}} : Faces{{kRescan, 9}}));
    }
}

TEST_F(MainWindowTest, SelectingADriveReadsSectorZeroAndTakesItsPartitionTable) {
    std::vector<uint8_t> sector0(512);
    std::memcpy(sector0.data(), "PLUSIDEDOS      ", 16);
    // The table's geometry: cylinders as a 16-bit number, low byte first, so 0xD4 and 0x03 make
    // 0x03D4 = 980, then 16 heads and 63 sectors per track.
    sector0[32] = 0xD4; sector0[33] = 0x03; sector0[34] = 16; sector0[35] = 63;
    // The sector carries the boot signature as well as the table's name. The medium line then
    // reads "DOS mbr", while the geometry is still taken from the table.
    sector0[510] = 0x55; sector0[511] = 0xAA;
    PutDrive(4, 1000944, sector0, "CF CARD   ");
    Start();
    // A leftover start sector and a chosen format, to show that picking a drive resets the first
    // to 0 and keeps the second on this medium.
    host.SetText(kStartSector, "99");
    host.ClickRadio(kRadioHdf, kRadios);

    host.PickListItem(kDriveList, LineOf(4));
    EXPECT_EQ(host.text(kSourceLine), "Drive 4 selected");
    EXPECT_EQ(host.text(kMediumLine), "DOS mbr");
    EXPECT_EQ(host.text(kCountLine), " ");
    // The product id is shown as the drive gave it, with its trailing spaces.
    EXPECT_EQ(host.text(kDescriptionLine), "CF CARD   ");
    EXPECT_EQ(host.text(kSectorCount), "1000944");
    EXPECT_EQ(host.text(kStartSector), "0");
    // The table's geometry, not the proposal (32 heads for this size).
    EXPECT_EQ(host.text(kSectorsPerTrack), "63");
    EXPECT_EQ(host.text(kHeads), "16");
    // 980 comes from the table and not from a division: 1000944 / (16 x 63) would give 993.
    EXPECT_EQ(host.text(kCylinders), "980");
    EXPECT_EQ(s.SourceIndex, 4);
    EXPECT_EQ(s.StartSector, 0);
    EXPECT_EQ(s.DrivePath, DrivePath(4));
    EXPECT_EQ(storage.opened.back(), DrivePath(4));
    EXPECT_EQ(0, std::memcmp(s.SectorBuffer.data(), sector0.data(), 512));
    // Nothing on this medium switches the format.
    EXPECT_TRUE(host.IsChecked(kRadioHdf));
    EXPECT_FALSE(host.IsChecked(kRadioHdf256));
    EXPECT_TRUE(host.boxes.empty());

    // Other notifications of the list do nothing.
    host.SetText(kSourceLine, "kept");
    host.Press(kDriveList, 4 /* LBN_SETFOCUS */);
    EXPECT_EQ(host.text(kSourceLine), "kept");
}

TEST_F(MainWindowTest, SelectingAnEightBitZonariDriveLeavesOnlyHdf256On) {
    std::vector<uint8_t> sector0(512);
    // In the image tests A, B and C at 0, 12 and 24 are reported as "Zonari DoS CF or 16-bit".
    // This sector also has J at 444 and R at 446, and the medium comes out as 8-bit.
    sector0[0] = 'A'; sector0[12] = 'B'; sector0[24] = 'C';
    sector0[444] = 'J'; sector0[446] = 'R';
    PutDrive(1, 34279, sector0);
    Start();
    host.PickListItem(kDriveList, LineOf(1));
    EXPECT_EQ(host.text(kMediumLine), "Zonari DoS 8-bit");
    // All three buttons are checked, because turning one on in code must also turn the others off.
    EXPECT_FALSE(host.IsChecked(kRadioRaw));
    EXPECT_FALSE(host.IsChecked(kRadioHdf));
    EXPECT_TRUE(host.IsChecked(kRadioHdf256));
    // The proposal: 2 heads, 32 sectors per track, 535 cylinders.
    EXPECT_EQ(host.text(kHeads), "2");
    EXPECT_EQ(host.text(kSectorsPerTrack), "32");
    // The division rounds down: 34279 / (2 x 32) is 535, with 39 sectors left over.
    EXPECT_EQ(host.text(kCylinders), "535");
}

TEST_F(MainWindowTest, SelectingADriveThatDidNotAnswer) {
    Start();
    // Fills the buffer with a mark, so the checks below can tell which bytes the selection
    // cleared.
    s.SectorBuffer.fill(0x77);
    host.PickListItem(kDriveList, LineOf(7));
    EXPECT_EQ(host.text(kSourceLine), "Drive 7 selected");
    EXPECT_EQ(host.text(kMediumLine), " ");
    // Empty here, while the medium line gets a single space: the description is the drive's own
    // text, and this drive gave none.
    EXPECT_EQ(host.text(kDescriptionLine), "");
    EXPECT_EQ(host.text(kSectorCount), "0");
    // The slot counts as the source although no drive is in it, so commands run later have to deal
    // with a source of 0 sectors.
    EXPECT_EQ(s.SourceIndex, 7);
    EXPECT_EQ(s.SectorCount, 0u);
    // The proposal is held but not shown: the edits keep their texts.
    EXPECT_EQ(s.Heads, 32u);
    EXPECT_EQ(s.SectorsPerTrack, 32u);
    EXPECT_EQ(s.Cylinders, 0u);
    // 1, 2 and 3 are still the texts from start-up, although the state now holds 32, 32 and 0.
    EXPECT_EQ(host.text(kSectorsPerTrack), "1");
    EXPECT_EQ(host.text(kHeads), "2");
    EXPECT_EQ(host.text(kCylinders), "3");
    EXPECT_EQ(s.SectorBuffer[0], 0);
    EXPECT_EQ(s.SectorBuffer[600], 0x77);  // only the first 512 bytes are cleared
    // An empty slot is no matter of rights.
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "No drive in the selected slot.");
    EXPECT_EQ(host.boxes[0].caption, "Error");
    EXPECT_EQ(host.boxes[0].icon, MbIcon::Warning);
}

TEST_F(MainWindowTest, SelectingADriveWhoseReadFailsSeesNoStaleSector) {
    PutDrive(6, 34280, {});
    Start();
    // Kept to show that a failed read changes no geometry edit.
    const std::string headsBefore = host.text(kHeads);
    // What the last source left in the buffer must not be taken for sector 0,
    // and a sector 0 that cannot be read is reported like a drive that
    // cannot be opened.
    std::memcpy(s.SectorBuffer.data(), "PLUSIDEDOS      ", 16);
    // Set after Start, right before the pick, so that the read of sector 0 is the one that meets
    // the fault.
    storage.faults.failAt = 1;
    host.PickListItem(kDriveList, LineOf(6));
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Access to drive denied");
    // A blank medium shows that the name copied into the buffer above was cleared before the
    // medium was looked at; otherwise it would be taken for this drive's own.
    EXPECT_EQ(host.text(kMediumLine), " ");
    EXPECT_EQ(s.SectorBuffer[0], 0);
    EXPECT_EQ(host.text(kHeads), headsBefore);
}

TEST_F(MainWindowTest, SelectionWithoutALineAtTheCaretDoesNothing) {
    Start();
    host.ListReset(kDriveList);
    host.PickListItem(kDriveList, 0);
    host.PickListItem(kDriveList, -1);
    EXPECT_EQ(s.SourceIndex, kSourceNone);
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(MainWindowTest, ProbablyPcDiskIsAskedOnlyAboveFourMillionSectors) {
    struct Case {
        std::string what;
        uint64_t sectors;
        int32_t source;
        bool asks;
    };
    // The limit itself does not ask, one sector more does. The two sizes from 2^32 on guard
    // against a count cut to 32 bits, which would read as 0 and 1000 and skip the question. In the
    // last two rows drive 3 is large too, but it is not the source.
    const Case cases[] = {
        {"4,000,000", 4000000, 3, false},
        {"4,000,001", 4000001, 3, true},
        {"2^32 sectors", 1ull << 32, 3, true},
        {"2^32 + 1000 sectors", (1ull << 32) + 1000, 3, true},
        {"an image source", 8000000, kSourceImage, false},
        {"nothing selected", 8000000, kSourceNone, false},
    };
    for (const Case& c : cases) {
        // Both answers are tried in every case. Where no box is due the queued answer stays
        // unused, and the browser must open either way.
        for (MbAnswer answer : {MbAnswer::Ok, MbAnswer::Cancel}) {
            // Each round builds its own storage, state, window and host, so neither a queued
            // answer nor a selection can leak into the next one. The fixture's own window is left
            // unused.
            MemoryStorageProvider st;
            MemoryDriveProber pr;
            Services sv{st, pr};
            AppState state;
            MainWindow win(state, sv);
            HeadlessHost h(&win);
            pr.answers[3] = Answer(c.sectors);
            h.Init();
            h.boxes.clear();
            h.faces.clear();
            // The source is set directly instead of by a pick, which would also bring the drive's
            // own messages and texts.
            state.SourceIndex = c.source;
            h.boxAnswers.push_back(answer);
            bool browserRan = false;
            h.onModal = [&](int, HeadlessHost&, DialogController&) { browserRan = true; };
            h.Press(kFileTransfer);

            ASSERT_EQ(h.boxes.size(), c.asks ? 1u : 0u) << c.what;
            if (c.asks) {
                EXPECT_EQ(h.boxes[0].text, "Probably PC disk!");
                EXPECT_EQ(h.boxes[0].caption, "Warning!");
                EXPECT_EQ(h.boxes[0].icon, MbIcon::Warning);
                EXPECT_TRUE(h.boxes[0].okCancel);
            }
            // The browser opens unless the question was asked and answered with Cancel.
            const bool opens = !c.asks || answer == MbAnswer::Ok;
            EXPECT_EQ(browserRan, opens) << c.what;
            EXPECT_EQ(h.modals, opens ? std::vector<int>{155} : std::vector<int>{}) << c.what;
            using Faces = std::vector<std::pair<int, int>>;
            // The button gets its normal face back on every path, including the cancelled one.
            EXPECT_EQ(h.faces, (Faces{{kFileTransfer, 4}, {kFileTransfer, 3}})) << c.what;
        }
    }
}

TEST_F(MainWindowTest, BrowserWithoutARangeRecomputesTheCylinders) {
    Start();
    s.SourceIndex = kSourceImage;
    host.SetText(kSectorsPerTrack, "32");
    host.SetText(kHeads, "8");
    host.SetText(kCylinders, "77");
    host.SetText(kCountLine, "Sector count: 5");
    host.ClickRadio(kRadioHdf256, kRadios);
    // The flag must be cleared before the browser opens, as the hook checks. Left on, it would
    // make the window take this visit for one that handed back a range, and keep the cylinders.
    s.RangeFromBrowser = true;  // from an earlier browser
    host.onModal = [&](int id, HeadlessHost&, DialogController&) {
        EXPECT_EQ(id, 155);
        EXPECT_FALSE(s.RangeFromBrowser);
        // The buttons and edits are read into the state before the child runs, since the child
        // works from the state.
        EXPECT_EQ(s.ImageFormat, kFormatHdf256);
        EXPECT_EQ(s.Heads, 8u);
        // Plays a browser that changed the size and the start without setting the range flag, so
        // the window has to work out the cylinders itself.
        s.SectorCount = 10000;
        s.StartSector = 12;
    };
    host.Press(kFileTransfer);
    EXPECT_EQ(s.Cylinders, 39u);  // 10000 / (8 x 32)
    EXPECT_EQ(host.text(kCylinders), "39");
    EXPECT_EQ(host.text(kStartSector), "12");
    EXPECT_EQ(host.text(kSectorCount), "10000");
    // Without a range the count line keeps its text; the next test shows it blanked when there is
    // one.
    EXPECT_EQ(host.text(kCountLine), "Sector count: 5");
}

TEST_F(MainWindowTest, BrowserRangeIsShownAndTheCylindersKept) {
    Start();
    host.SetText(kSectorsPerTrack, "32");
    host.SetText(kHeads, "8");
    host.SetText(kCylinders, "77");
    host.onModal = [&](int, HeadlessHost&, DialogController&) {
        // "Guess geo." and a zonari's range handed back.
        s.Heads = 16;
        s.SectorsPerTrack = 63;
        s.StartSector = 5000;
        s.SectorCount = 2048;
        // This flag alone keeps the 77 cylinders. A recomputation would give 2048 / (16 x 63) = 2.
        s.RangeFromBrowser = true;
    };
    host.Press(kFileTransfer);
    EXPECT_EQ(host.text(kHeads), "16");
    EXPECT_EQ(host.text(kSectorsPerTrack), "63");
    EXPECT_EQ(host.text(kCylinders), "77");
    EXPECT_EQ(s.Cylinders, 77u);
    EXPECT_EQ(host.text(kStartSector), "5000");
    EXPECT_EQ(host.text(kSectorCount), "2048");
    EXPECT_EQ(host.text(kCountLine), " ");
}

TEST_F(MainWindowTest, CylinderRecomputationSurvivesAZeroOrHugeGeometry) {
    struct Case {
        std::string spt, heads;
        std::string cylindersAfter;
    };
    // An edit that is empty or holds letters reads as 0, and with 0 sectors per cylinder there is
    // nothing to divide by, so the old 77 stays. In the last row a cylinder holds 2^32 sectors,
    // more than the 100000 there are, which gives 0.
    const Case cases[] = {
        {"32", "0", "77"},  {"0", "8", "77"},  {"0", "0", "77"},
        {"", "abc", "77"},
        // 65536 x 65536 wraps to 0 in 32 bits; the count per cylinder is exact.
        {"65536", "65536", "0"},
    };
    for (const Case& c : cases) {
        // Starting again puts the edits back, so a row does not depend on the one before it.
        Start();
        host.SetText(kSectorsPerTrack, c.spt);
        host.SetText(kHeads, c.heads);
        host.SetText(kCylinders, "77");
        host.onModal = [&](int, HeadlessHost&, DialogController&) { s.SectorCount = 100000; };
        host.Press(kFileTransfer);
        EXPECT_EQ(host.text(kCylinders), c.cylindersAfter) << c.spt << "x" << c.heads;
        EXPECT_EQ(host.text(kSectorCount), "100000");
        // The normal face is the last one set, which shows that the command ran to its end even
        // with a geometry of 0.
        EXPECT_EQ(host.faces.back(), std::make_pair(kFileTransfer, 3));
    }
}

std::vector<uint8_t> Hdf256Image(uint32_t sectors) {
    const auto header = MakeHdfHeader(true, 980, 8, 32);
    std::vector<uint8_t> f(header.begin(), header.end());
    // The total length: 128 bytes of header and 256 for each sector, so 1000 sectors make 256128
    // bytes. The header's geometry is fixed at 980 x 8 x 32 = 250880 sectors and does not follow
    // the argument, which lets a test tell the file's size from the header's claim.
    f.resize(128 + 256 * sectors, 0);
    return f;
}

TEST_F(MainWindowTest, OpenImageDialogFiltersByFormat) {
    Start();
    struct Case {
        int radio;
        std::string first, pattern, ext;
    };
    // HDF and HDF 256 share one filter and extension, as their files differ in the header and not
    // in the name.
    const Case cases[] = {
        {kRadioRaw, "Raw Files (*.raw)", "*.raw", "raw"},
        {kRadioHdf, "Hdf Files (*.hdf)", "*.hdf", "hdf"},
        {kRadioHdf256, "Hdf Files (*.hdf)", "*.hdf", "hdf"},
    };
    for (const Case& c : cases) {
        host.ClickRadio(c.radio, kRadios);
        // Emptied in each round so that index 0 is the request just made.
        host.dialogs.clear();
        host.faces.clear();
        host.Press(kOpenImage);  // cancelled
        ASSERT_EQ(host.dialogs.size(), 1u);
        const FileDialogRequest& r = host.dialogs[0];
        EXPECT_EQ(r.kind, FileDialogRequest::Kind::Open);
        ASSERT_EQ(r.filters.size(), 2u);
        EXPECT_EQ(r.filters[0], std::make_pair(c.first, c.pattern));
        EXPECT_EQ(r.filters[1], std::make_pair(std::string("All Files (*.*)"), std::string("*.*")));
        EXPECT_EQ(r.defaultExt, c.ext);
        EXPECT_TRUE(r.mustExist);
        EXPECT_TRUE(r.hideReadOnly);
        EXPECT_EQ(r.bufferChars, 260u);
        EXPECT_EQ(host.faces, (std::vector<std::pair<int, int>>{{kOpenImage, 12}, {kOpenImage, 11}}));
    }
    // A cancelled dialog leaves the source as it was and shows no box.
    EXPECT_EQ(s.SourceIndex, kSourceNone);
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(MainWindowTest, OpenImageThatCannotBeOpened) {
    Start();
    host.SetText(kSourceLine, "Drive 2 selected");
    // Nothing was stored under this path, so the open fails after the dialog has been answered.
    host.dialogAnswers.push_back(std::string("C:\\gone.raw"));
    host.Press(kOpenImage);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "File open failed.");
    EXPECT_EQ(host.boxes[0].caption, "Error");
    EXPECT_EQ(host.boxes[0].icon, MbIcon::Warning);
    EXPECT_EQ(s.SourceIndex, kSourceNone);
    // The source lines change only after the image has been opened, so a failure leaves the old
    // text in place.
    EXPECT_EQ(host.text(kSourceLine), "Drive 2 selected");
    EXPECT_EQ(host.faces, (std::vector<std::pair<int, int>>{{kOpenImage, 12}, {kOpenImage, 11}}));
}

TEST_F(MainWindowTest, OpenImageMakesItTheSource) {
    PutDrive(2, 1000944, {});
    Start();
    // A drive is selected first, so the checks below show the image replacing a real source and
    // not just filling empty fields.
    host.PickListItem(kDriveList, LineOf(2));
    host.ClickRadio(kRadioHdf, kRadios);
    storage.Put("C:\\cards\\card.hdf", Hdf256Image(1000));
    host.dialogAnswers.push_back(std::string("C:\\cards\\card.hdf"));
    host.faces.clear();
    host.Press(kOpenImage);

    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(s.SourceIndex, kSourceImage);
    EXPECT_EQ(s.SourcePath, "C:\\cards\\card.hdf");
    EXPECT_EQ(host.text(kSourceLine), "File selected");
    EXPECT_EQ(host.text(kMediumLine), " ");
    // Counted from the file: (256128 - 128) / 256 = 1000, although the header's geometry would
    // allow 250880. The cylinders, heads and sectors per track do come from the header.
    EXPECT_EQ(host.text(kCountLine), "Sector count: 1000");
    EXPECT_EQ(host.text(kDescriptionLine), " ");
    EXPECT_EQ(host.text(kSectorCount), "1000");
    EXPECT_EQ(host.text(kStartSector), "0");
    EXPECT_EQ(host.text(kCylinders), "980");
    EXPECT_EQ(host.text(kHeads), "8");
    EXPECT_EQ(host.text(kSectorsPerTrack), "32");
    // The list drops its selection, or it would still point at drive 2 while the image is the
    // source.
    EXPECT_EQ(host.control(kDriveList).selection, -1);
    // The header says 256-byte sectors: "HDF 256" replaces "HDF".
    EXPECT_FALSE(host.IsChecked(kRadioHdf));
    EXPECT_TRUE(host.IsChecked(kRadioHdf256));
    EXPECT_EQ(s.ImageFormat, kFormatHdf);  // until the next command reads the buttons
    EXPECT_EQ(host.faces, (std::vector<std::pair<int, int>>{{kOpenImage, 12}, {kOpenImage, 11}}));
}

// An image whose RS-IDE header is version 1.1 (data at byte 534, as
// createhdf writes by default) is read from there, as the kind its flag
// names, whatever button was on; the buttons follow the header. A header
// whose offset cannot be right is refused in a box and changes nothing.
TEST_F(MainWindowTest, OpenImageTakesKindAndDataStartFromTheHeader) {
    Start();
    // Turns a plain header into a version 1.1 one: the version byte at 0x07 and the data offset at
    // 0x09 and 0x0A, low byte first, so 534 = 0x0216 is stored as 0x16 and 0x02. The file is then
    // padded with zeros up to byte 534 and on through the data. The offset is a separate argument
    // so that it can disagree with the real layout.
    auto v11 = [](bool s256, uint16_t offset, std::size_t dataBytes) {
        auto header = MakeHdfHeader(s256, 20, 4, 16);
        std::vector<uint8_t> f(header.begin(), header.end());
        f[0x07] = 0x11;
        f[0x09] = static_cast<uint8_t>(offset);
        f[0x0A] = static_cast<uint8_t>(offset >> 8);
        f.resize(534 + dataBytes, 0);
        return f;
    };
    // 1280 sectors match the header's 20 x 4 x 16, so count and geometry agree.
    std::vector<uint8_t> hdf = v11(false, 534, 512 * 1280);
    for (auto [at, c] : {std::pair{0, 'A'}, {12, 'B'}, {24, 'C'}}) hdf[534 + at] = c;
    // In the 256-byte kind the marks lie at half the distance, 0, 6 and 12 instead of 0, 12 and
    // 24, and are again counted from byte 534.
    std::vector<uint8_t> compact = v11(true, 534, 256 * 1280);
    for (auto [at, c] : {std::pair{0, 'A'}, {6, 'B'}, {12, 'C'}}) compact[534 + at] = c;

    struct Case {
        std::string what;
        int radio;
        std::vector<uint8_t> bytes;
        std::string medium, count;
        bool raw, hdf, hdf256;
    };
    // No row starts with the right button on. The last image has no marks, so its kind can only
    // come from the header's flag; its 10 sectors are also the count that the refused images below
    // must leave standing.
    const Case cases[] = {
        {"version 1.1 HDF opened with RAW on", kRadioRaw, hdf, "Zonari DoS CF or 16-bit", "1280",
         false, true, false},
        {"version 1.1 HDF256 opened with HDF on", kRadioHdf, compact, "Zonari DoS 8-bit", "1280",
         false, false, true},
        {"version 1.1 HDF256 without marks opened with RAW on", kRadioRaw, v11(true, 534, 256 * 10),
         " ", "10", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.ClickRadio(c.radio, kRadios);
        storage.Put("C:\\images\\card.hdf", c.bytes);
        host.dialogAnswers.push_back(std::string("C:\\images\\card.hdf"));
        host.boxes.clear();
        host.Press(kOpenImage);
        EXPECT_TRUE(host.boxes.empty());
        EXPECT_EQ(host.text(kMediumLine), c.medium);
        EXPECT_EQ(host.text(kSectorCount), c.count);
        EXPECT_EQ(host.IsChecked(kRadioRaw), c.raw);
        EXPECT_EQ(host.IsChecked(kRadioHdf), c.hdf);
        EXPECT_EQ(host.IsChecked(kRadioHdf256), c.hdf256);
    }

    // The first offset lies before byte 534, where the header ends. The second lies past the file,
    // which is 534 + 10 x 512 = 5654 bytes long.
    const struct {
        uint16_t offset;
        std::string text;
    } refused[] = {
        {128, "C:\\images\\bad.hdf: The HDF header puts the sector data at byte 128, inside the "
              "header's own 534 bytes."},
        {60000, "C:\\images\\bad.hdf: The HDF header puts the sector data at byte 60000, past the "
                "end of the file (5654 bytes)."},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.offset);
        storage.Put("C:\\images\\bad.hdf", v11(false, r.offset, 512 * 10));
        host.dialogAnswers.push_back(std::string("C:\\images\\bad.hdf"));
        host.boxes.clear();
        host.Press(kOpenImage);
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].text, r.text);
        EXPECT_EQ(host.boxes[0].caption, "Error");
        // The path and the count both belong to the last image that opened, so a refusal must come
        // before any of the source's state is replaced.
        EXPECT_EQ(s.SourcePath, "C:\\images\\card.hdf");  // the last image stays the source
        EXPECT_EQ(host.text(kSectorCount), "10");
    }
}

// The medium tests look at the data start of the kind chosen: byte 0 of a
// RAW dump, byte 128 (past the header) of an HDF or HDF256 image.
TEST_F(MainWindowTest, OpenImageRecognisesTheMediumAtTheDataStartOfItsKind) {
    std::vector<uint8_t> mbr(512);
    mbr[510] = 0x55;
    mbr[511] = 0xAA;
    PutDrive(2, 1000944, mbr);
    Start();

    // Takes the file by value and returns the changed copy, so the rows of the table can build on
    // the same helper without sharing bytes.
    auto marks = [](std::vector<uint8_t> f, std::size_t at, std::initializer_list<std::pair<int, char>> put) {
        for (const auto& [offset, c] : put) f[at + offset] = static_cast<uint8_t>(c);
        return f;
    };
    auto hdf = [](bool s256, std::size_t dataBytes) {
        const auto header = MakeHdfHeader(s256, 20, 4, 16);
        std::vector<uint8_t> f(header.begin(), header.end());
        f.resize(f.size() + dataBytes, 0);
        return f;
    };
    std::vector<uint8_t> plusIdeDos = hdf(true, 256 * 1280);
    // 128 is where the data starts behind this header, so the name lies in the first sector of the
    // medium and not in the header.
    std::memcpy(plusIdeDos.data() + 128, "PLUSIDEDOS      ", 16);

    struct Case {
        std::string what;
        int radio;
        std::vector<uint8_t> bytes;
        std::string medium;
        bool raw, hdf, hdf256;
        std::string spt, heads, cylinders, count;
    };
    // The RAW dumps hold 1048576 / 512 = 2048 sectors, and 32 x 8 x 8 is 2048 as well. In the
    // second row the marks are where an HDF image would have them, and a RAW dump must not be
    // searched there. The other two take geometry and format from the header, against the button
    // that was on.
    const Case cases[] = {
        {"RAW dump of an 8-bit medium", kRadioRaw,
         marks(std::vector<uint8_t>(1048576), 0, {{0, 'A'}, {6, 'B'}, {12, 'C'}}), "Zonari DoS 8-bit",
         false, false, true, "32", "8", "8", "2048"},
        {"RAW with marks only past 128 bytes", kRadioRaw,
         marks(std::vector<uint8_t>(1048576), 128, {{0, 'A'}, {12, 'B'}, {24, 'C'}}), " ", true,
         false, false, "32", "8", "8", "2048"},
        {"HDF of a 16-bit volume opened with HDF 256 on", kRadioHdf256,
         marks(hdf(false, 512 * 1280), 128, {{0, 'A'}, {12, 'B'}, {24, 'C'}}),
         "Zonari DoS CF or 16-bit", false, true, false, "16", "4", "20", "1280"},
        {"HDF256 holding a +3e table opened with HDF on", kRadioHdf, plusIdeDos,
         "PLUSIDEDOS 256 byte sect", false, false, true, "16", "4", "20", "1280"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Picking the drive again puts "DOS mbr" in the medium line, so a blank or new text
        // afterwards must come from opening the image.
        host.PickListItem(kDriveList, LineOf(2));
        ASSERT_EQ(host.text(kMediumLine), "DOS mbr");
        host.ClickRadio(c.radio, kRadios);
        storage.Put("C:\\images\\card", c.bytes);
        host.dialogAnswers.push_back(std::string("C:\\images\\card"));
        host.Press(kOpenImage);

        EXPECT_TRUE(host.boxes.empty());
        EXPECT_EQ(host.text(kMediumLine), c.medium);
        EXPECT_EQ(host.IsChecked(kRadioRaw), c.raw);
        EXPECT_EQ(host.IsChecked(kRadioHdf), c.hdf);
        EXPECT_EQ(host.IsChecked(kRadioHdf256), c.hdf256);
        EXPECT_EQ(host.text(kSectorsPerTrack), c.spt);
        EXPECT_EQ(host.text(kHeads), c.heads);
        EXPECT_EQ(host.text(kCylinders), c.cylinders);
        EXPECT_EQ(host.text(kSectorCount), c.count);
        EXPECT_EQ(host.text(kCountLine), "Sector count: " + c.count);
    }
}

TEST_F(MainWindowTest, InitReadsFormatAndGeometryThenRunsDialog201) {
    Start();
    host.ClickRadio(kRadioHdf, kRadios);
    // Only the heads are changed. The hook still finds 1 sector per track, the start-up text,
    // which shows that the edits are read as they stand.
    host.SetText(kHeads, "16");
    int seen = 0;
    host.onModal = [&](int id, HeadlessHost&, DialogController&) {
        seen = id;
        EXPECT_EQ(s.ImageFormat, kFormatHdf);
        EXPECT_EQ(s.Heads, 16u);
        EXPECT_EQ(s.SectorsPerTrack, 1u);
    };
    host.Press(kInit);
    EXPECT_EQ(seen, 201);
}

// The dialog is given the opened image's size: with the edits saying 40
// cylinders of an image of 20 its free room is negative and Perform Init
// is refused without touching the image.
TEST_F(MainWindowTest, InitIsHeldToTheOpenedImage) {
    Start();
    const std::string path = "C:\\images\\small.raw";
    // 20 x 4 x 17 = 1360 sectors, while the edits below describe 40 x 4 x 17 = 2720, twice what
    // the file holds. The fill value makes any write to the image visible.
    storage.Put(path, std::vector<uint8_t>(20 * 4 * 17 * 512, 0xEE));
    host.dialogAnswers.push_back(path);
    host.Press(kOpenImage);
    host.boxes.clear();
    // The edits are set after the image is opened, because opening fills them with a geometry of
    // its own.
    host.SetText(kSectorsPerTrack, "17");
    host.SetText(kHeads, "4");
    host.SetText(kCylinders, "40");
    // A copy of the bytes, so that the comparison at the end is not made against the same storage.
    const auto before = storage.Get(path)->bytes;
    std::string free;
    // The hook gets the child's own host and must initialise it before reading or pressing
    // anything there.
    host.onModal = [&](int, HeadlessHost& dialog, DialogController&) {
        dialog.Init();
        free = dialog.text(initdlg::kFree);
        dialog.Press(initdlg::kPerformInit);
    };
    host.Press(kInit);
    EXPECT_EQ(free, "-647");
    // The box raised inside the dialog is found in the main window's host, which keeps the boxes
    // of its children too.
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, MessageFor(Msg::PlanPastImageEnd).text);
    EXPECT_EQ(storage.Get(path)->bytes, before);
}

// Each edit takes as many characters as the program uses of it: a cylinder
// count of eight digits whole, a ninth digit not; the browser's prefixes
// two characters, of which the import takes two.
TEST_F(MainWindowTest, EditsTakeAsManyCharactersAsAreUsed) {
    Start();
    struct Case { int id; const char* typed; const char* held; };
    for (const Case& c : {Case{kCylinders, "24576", "24576"}, Case{kCylinders, "123456789", "12345678"},
                          Case{kHeads, "2550", "255"}, Case{kSectorsPerTrack, "63", "63"},
                          Case{kStartSector, "99999999999", "9999999999"},
                          Case{kSectorCount, "4294967295", "4294967295"}}) {
        // Type enters text as a user would, and so meets the edit's limit. Start sector and sector
        // count take ten digits, just enough for 4294967295.
        host.Type(c.id, c.typed);
        EXPECT_EQ(host.text(c.id), c.held) << c.id << " " << c.typed;
    }
    std::string heldPrefixes;
    host.onModal = [&](int id, HeadlessHost& child, DialogController& c) {
        // A failed assertion in a hook leaves the hook only, and the test goes on; the check of
        // the prefixes after the press then fails as well, as nothing was stored.
        ASSERT_EQ(id, browser::kTemplate);
        child.Init();
        child.Type(browser::kHeaderlessPrefix, "abcdef");
        child.Type(browser::kRenamePrefix, "xyz");
        heldPrefixes = child.text(browser::kHeaderlessPrefix) + "," + child.text(browser::kRenamePrefix);
        (void)c;
        child.Press(browser::kExit);
    };
    host.Press(kFileTransfer);
    EXPECT_EQ(heldPrefixes, "ab,xy");
}

TEST_F(MainWindowTest, HelpHomePageQuitAndEnter) {
    Start();
    host.Press(kHelp);
    host.Press(kHomePage);
    EXPECT_EQ(host.shellOpened, (std::vector<std::string>{"help\\help.htm", w.homePage}));
    // Enter arrives as the OK command. It must not close the window, as it does in an ordinary
    // dialog.
    host.Press(kIdOk);
    EXPECT_FALSE(host.exitCode);
    EXPECT_TRUE(host.boxes.empty());
    for (int id : {kQuit, kIdCancel}) {
        // The code is empty until the window ends, and an empty one does not equal 0, so clearing
        // it makes each of the two commands prove its own exit.
        host.exitCode.reset();
        host.Press(id);
        EXPECT_EQ(host.exitCode, 0);
    }
}

// The help page lies beside the program. A file dialog moves the current
// folder to the folder of the files picked, and a shortcut may start the
// program anywhere: the page is asked for by the program's folder.
TEST_F(MainWindowTest, HelpIsOpenedFromTheProgramsFolder) {
    // The folder ends with its own backslash, and the page's path is appended to it directly. When
    // it is left unset, the page is asked for as "help\help.htm", as the test above shows.
    host.programFolder = "C:\\Tools\\zxft\\";
    Start();
    host.Press(kHelp);
    EXPECT_EQ(host.shellOpened, (std::vector<std::string>{"C:\\Tools\\zxft\\help\\help.htm"}));
    EXPECT_TRUE(host.boxes.empty());
}

// With no program for .htm files the shell opens nothing: a box says so,
// rather than the button seeming to do nothing.
TEST_F(MainWindowTest, HelpThatCannotOpenSaysSo) {
    Start();
    host.shellFails = true;
    host.Press(kHelp);
    ASSERT_EQ(host.boxes.size(), 1u);
    // Only part of the text is looked for, so the program's folder may stand in front of the
    // page's name.
    EXPECT_NE(host.boxes[0].text.find("help\\help.htm could not be opened"), std::string::npos);
    EXPECT_EQ(host.boxes[0].caption, "Help");
    EXPECT_EQ(host.boxes[0].icon, MbIcon::Warning);
    EXPECT_FALSE(host.boxes[0].ownerless);
}

}  // namespace
}  // namespace zxft
