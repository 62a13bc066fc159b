#include <gtest/gtest.h>

#include "platform/headless/HeadlessHost.h"
#include "tests/support/LayoutFixture.h"
#include "desktop/Browser.h"
#include "desktop/BrowserIds.h"

namespace zxft {
namespace {

using namespace browser;
using test::Layout;
using test::LayoutRig;
using test::VolumeBuilder;

// A browser on a volume made with 32 x 8: zonari A (cylinder 1) holds
// f0, f1 and f2; B starts at cylinder 5 and C at 9.
class BrowserCommands : public ::testing::Test {
protected:
    void SetUp() override { Build(); }
    // A fresh volume, also in the middle of a test.
    void Build() {
        VolumeBuilder b(Layout::Raw, 4096, 8, 32);
        b.AddZonari(0, 1, 3, 1000);
        b.AddZonari(1, 5, 3, 1000);
        b.AddZonari(2, 9, 3, 1000);
        for (int i = 0; i < 3; ++i) b.AddFile(0, "f" + std::to_string(i), 3, std::vector<uint8_t>(600, 7));
        ASSERT_TRUE(rig.OpenBuilt(b, Layout::Raw));
        // The browser opens its own volume on it, through a host of its own
        // so that the lists of `host` start empty.
        HeadlessHost opener(&browser);
        ASSERT_TRUE(opener.Init());
    }
    void Select(std::initializer_list<SelectionItem> picks) {
        int n = 0;
        for (const SelectionItem& p : picks) rig.s.Browser.Selection[n++] = p;
        rig.s.Browser.SelectionCount = n;
    }
    LayoutRig rig;
    Browser browser{rig.s, rig.svc};
    HeadlessHost host{&browser};
};

TEST_F(BrowserCommands, EraseFollowsThePickingOrder) {
    struct Case {
        std::vector<SelectionItem> picks;
        std::vector<std::string> captions;   // of the "Not last file!" boxes
        const char* status;
        std::size_t filesLeft;               // listed again in zonari A
        const char* usage;
    };
    const Case cases[] = {
        {{{2, 0}, {1, 0}}, {}, "2 files erased.", 1, "Used: 1 KB, Free: 497 KB"},
        {{{1, 0}, {2, 0}}, {"f1             "}, "1 files erased.", 2, "Used: 2 KB, Free: 496 KB"},
        {{}, {}, "0 files erased.", 3, "Used: 3 KB, Free: 495 KB"},
    };
    for (const Case& c : cases) {
        Build();
        HeadlessHost h(&browser);
        int n = 0;
        for (const SelectionItem& p : c.picks) rig.s.Browser.Selection[n++] = p;
        rig.s.Browser.SelectionCount = n;
        h.ListAdd(kSelectedList, "picked before  ");
        h.ListAdd(kCatalogueList, "old line");
        EXPECT_TRUE(h.Press(kEraseSel));
        // The current zonari is listed again from the medium; the names of
        // the selection stay until the next pick.
        EXPECT_EQ(h.items(kCatalogueList).size(), c.filesLeft) << c.status;
        EXPECT_EQ(h.text(kUsageLine), c.usage) << c.status;
        EXPECT_EQ(h.items(kSelectedList), std::vector<std::string>{"picked before  "}) << c.status;
        ASSERT_EQ(h.boxes.size(), c.captions.size()) << c.status;
        for (std::size_t i = 0; i < c.captions.size(); ++i) {
            EXPECT_EQ(h.boxes[i].text, "Not last file!");
            EXPECT_EQ(h.boxes[i].caption, c.captions[i]);
            EXPECT_EQ(h.boxes[i].icon, MbIcon::Warning);
            EXPECT_FALSE(h.boxes[i].okCancel);
        }
        EXPECT_EQ(h.text(kStatusLine), c.status);
        EXPECT_EQ(rig.s.Browser.SelectionCount, 0);
        EXPECT_TRUE(rig.s.Browser.ClearOnNextPick);
    }
}

TEST_F(BrowserCommands, ASecondEraseBeforeANewPickKeepsTheCount) {
    host.PickListItem(kZonariList, 0);
    Select({{2, 0}});
    host.Press(kEraseSel);
    EXPECT_EQ(host.text(kStatusLine), "1 files erased.");
    host.Press(kEraseSel);
    EXPECT_EQ(host.text(kStatusLine), "1 files erased.");
    EXPECT_EQ(host.items(kCatalogueList).size(), 2u);
    // A new pick is a new erase, with its own count.
    host.PickListItem(kCatalogueList, 1);
    host.Press(kEraseSel);
    EXPECT_EQ(host.text(kStatusLine), "1 files erased.");
    EXPECT_EQ(host.items(kCatalogueList).size(), 1u);
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(BrowserCommands, EraseThatCannotWriteSaysSoAndCountsNothing) {
    Select({{2, 0}});
    rig.storage.faults.failAt = rig.storage.faults.calls + 2;   // after the catalogue read
    host.Press(kEraseSel);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Write to volume failed.");
    EXPECT_EQ(host.text(kStatusLine), "0 files erased.");
}

TEST_F(BrowserCommands, GuessSetsTheGeometryAndClearsTheLists) {
    rig.s.SectorsPerTrack = 63;
    rig.s.Heads = 16;
    host.ListAdd(kCatalogueList, "old line");
    host.ListAdd(kZonariList, "A:  500 KB");
    host.ListSetSelection(kZonariList, 0);
    host.SetText(kUsageLine, "Used: 1 KB, Free: 2 KB");
    EXPECT_TRUE(host.Press(kGuessGeo));
    EXPECT_EQ(host.text(kStatusLine), "256 guess... ");
    EXPECT_EQ(rig.s.SectorsPerTrack, 32u);
    EXPECT_EQ(rig.s.Heads, 8u);
    EXPECT_TRUE(host.items(kCatalogueList).empty());
    EXPECT_EQ(host.control(kZonariList).selection, -1);
    EXPECT_EQ(host.items(kZonariList).size(), 1u);
    EXPECT_EQ(host.text(kUsageLine), "Used: 1 KB, Free: 2 KB");
    // A pick now finds the catalogue under the new geometry.
    host.PickListItem(kZonariList, 0);
    EXPECT_EQ(host.items(kCatalogueList).size(), 3u);
    EXPECT_EQ(host.text(kUsageLine), "Used: 3 KB, Free: 495 KB");
}

TEST_F(BrowserCommands, NotGuessedLeavesEverything) {
    // Zonari B's header moved away: no product finds A, B and C.
    auto& bytes = rig.Bytes();
    bytes[5 * 256 * 512 + 5] = 'X';
    rig.s.SectorsPerTrack = 63;
    rig.s.Heads = 16;
    host.ListAdd(kCatalogueList, "old line");
    host.ListSetSelection(kZonariList, 3);
    host.Press(kGuessGeo);
    EXPECT_EQ(host.text(kStatusLine), "Not guessed.");
    EXPECT_EQ(rig.s.SectorsPerTrack, 63u);
    EXPECT_EQ(rig.s.Heads, 16u);
    EXPECT_EQ(host.items(kCatalogueList).size(), 1u);
    EXPECT_EQ(host.control(kZonariList).selection, 3);
}

TEST_F(BrowserCommands, ZonarisLabelHandsBackTheCurrentZonarisRange) {
    EXPECT_TRUE(host.Press(kZonarisLabel, 0));   // zonari A before any pick
    EXPECT_TRUE(rig.s.RangeFromBrowser);
    EXPECT_EQ(rig.s.StartSector, 256);
    EXPECT_EQ(rig.s.SectorCount, 1000u);
    rig.s.Browser.CurrentZonari = 2;
    host.Press(kZonarisLabel, 7);   // whatever the notification
    EXPECT_EQ(rig.s.StartSector, 9 * 256);
    // The geometry in force counts: a guess before the click moves the start.
    rig.s.Heads = 4;
    host.Press(kZonarisLabel);
    EXPECT_EQ(rig.s.StartSector, 9 * 128);
}

}  // namespace
}  // namespace zxft
