// The browser on the headless host: opening, the lists, picks and the
// selection, what survives a closing, and volumes that are no good.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/HeadlessHost.h"
#include "tests/support/VolumeBuilder.h"
#include "tests/support/VolumeMount.h"
#include "desktop/Browser.h"
#include "desktop/BrowserIds.h"
#include "zonari/VolumeFormat.h"

namespace zxft {
namespace {

using namespace browser;
using test::Layout;
using test::VolumeBuilder;
using test::VolumeMount;

// 36 zonaris of 4 cylinders (16 sectors) on 4 sectors per cylinder, two
// catalogue sectors each; files in A and in 0.
std::unique_ptr<VolumeBuilder> StandardVolume(Layout layout) {
    auto b = std::make_unique<VolumeBuilder>(layout, 4 + 36 * 16, 1, 4);
    b->AddAllZonaris(4, 2);
    b->AddFile(0, "screen", 3, std::vector<uint8_t>(700, 1), 16384);
    b->AddFile(0, "run", 0, std::vector<uint8_t>(123, 2), 10);
    b->AddFile(0, "data", 1, std::vector<uint8_t>(5, 3), 0);
    b->AddFile(26, "zero", 3, std::vector<uint8_t>(10, 4), 32768);
    return b;
}

class BrowserTest : public testing::Test {
protected:
    void Mount(const VolumeBuilder& b) { file = mount.Mount(b); }
    // A new dialog over the same AppState, as the main window opens it.
    bool Open() {
        browser = std::make_unique<Browser>(s(), mount.services);
        host = std::make_unique<HeadlessHost>(browser.get());
        return host->Init();
    }
    AppState& s() { return *mount.state; }
    // The volume the open browser holds.
    const Volume& vol() { return *browser->OpenedVolume(); }
    std::vector<std::string>& items(int id) { return host->items(id); }
    void PickZonari(int line) { host->PickListItem(kZonariList, line); }
    void PickFile(int line) { host->PickListItem(kCatalogueList, line); }

    VolumeMount mount;
    std::shared_ptr<MemoryStorageProvider::File> file;
    std::unique_ptr<Browser> browser;
    std::unique_ptr<HeadlessHost> host;
};

TEST_F(BrowserTest, OpeningListsTheZonarisAndShowsThePrefixes) {
    Mount(*StandardVolume(Layout::Hdf));
    s().Names.HeaderlessPrefix = "xy";
    s().Browser.SelectionCount = 5;
    s().Browser.ClearOnNextPick = true;
    ASSERT_TRUE(Open());
    ASSERT_EQ(items(kZonariList).size(), 36u);
    EXPECT_EQ(items(kZonariList)[0], "A:  8 KB");
    EXPECT_EQ(items(kZonariList)[25], "Z:  8 KB");
    EXPECT_EQ(items(kZonariList)[26], "0:  8 KB");
    EXPECT_EQ(items(kZonariList)[35], "9:  8 KB");
    EXPECT_EQ(host->text(kHeaderlessPrefix), "xy");
    EXPECT_EQ(host->text(kRenamePrefix), "re");
    EXPECT_EQ(host->text(kStatusLine), "Trinfo");
    EXPECT_EQ(host->text(kUsageLine), "UFinfo");
    EXPECT_TRUE(items(kCatalogueList).empty());
    EXPECT_TRUE(items(kSelectedList).empty());
    EXPECT_EQ(s().Browser.SelectionCount, 0);
    EXPECT_FALSE(s().Browser.ClearOnNextPick);
    EXPECT_NE(browser->OpenedVolume(), nullptr);
    EXPECT_EQ(vol().ImageOffset, 128u);
    EXPECT_TRUE(host->boxes.empty());
    EXPECT_FALSE(host->endResult);
}

TEST_F(BrowserTest, SourceThatCannotBeOpenedEndsTheDialog) {
    s().SourceIndex = kSourceImage;
    s().SourcePath = "gone.img";
    EXPECT_FALSE(Open());
    ASSERT_EQ(host->boxes.size(), 1u);
    // No drive and no rights are involved: the box names the file and why.
    EXPECT_EQ(host->boxes[0].text, "cannot open gone.img: No such file or directory");
    EXPECT_EQ(host->boxes[0].caption, "Error");
    EXPECT_EQ(host->boxes[0].icon, MbIcon::Warning);
    EXPECT_FALSE(host->boxes[0].okCancel);
    EXPECT_EQ(host->endResult, 1);
    EXPECT_TRUE(items(kZonariList).empty());
    EXPECT_EQ(browser->OpenedVolume(), nullptr);
}

TEST_F(BrowserTest, NothingSelectedOpensWhatSourcePathHeldWithoutHeaderOrDrivePacking) {
    // A 512-byte volume at the path an earlier opening left; the radio
    // buttons say HDF, yet with no source selected no header is skipped.
    auto b = StandardVolume(Layout::Raw);
    mount.storage.Put("earlier.img", b->Bytes());
    s().SourceIndex = kSourceNone;
    s().SourcePath = "earlier.img";
    s().ImageFormat = kFormatHdf;
    s().Heads = 1;
    s().SectorsPerTrack = 4;
    ASSERT_TRUE(Open());
    EXPECT_EQ(mount.storage.opened.back(), "earlier.img");
    EXPECT_EQ(vol().ImageOffset, 0u);
    EXPECT_FALSE(vol().EightBitDrive());
    EXPECT_EQ(items(kZonariList)[0], "A:  8 KB");
    PickZonari(0);
    EXPECT_EQ(items(kCatalogueList).size(), 3u);

    // Nothing there: nothing was selected, and the box says so.
    s().SourcePath.clear();
    EXPECT_FALSE(Open());
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_EQ(host->boxes[0].text, "No drive or image file is selected.");
}

TEST_F(BrowserTest, PickingAZonariListsItsCatalogueAndUsage) {
    Mount(*StandardVolume(Layout::Hdf));
    ASSERT_TRUE(Open());
    PickZonari(0);
    EXPECT_EQ(s().Browser.CurrentZonari, 0);
    const std::vector<std::string> lines = {
        "screen           C 16384,700",
        "run              B 10   ,123",
        "data             C 0    ,5",
    };
    EXPECT_EQ(items(kCatalogueList), lines);
    // 2 + 1 + 1 data sectors of 16, 2 catalogue sectors.
    EXPECT_EQ(host->text(kUsageLine), "Used: 2 KB, Free: 5 KB");

    // A digit names zonaris 26 to 35.
    PickZonari(26);
    EXPECT_EQ(s().Browser.CurrentZonari, 26);
    EXPECT_EQ(items(kCatalogueList), std::vector<std::string>{"zero             C 32768,10"});
    EXPECT_EQ(host->text(kUsageLine), "Used: 0 KB, Free: 6 KB");

    // An empty zonari: nothing listed, nothing used.
    PickZonari(35);
    EXPECT_EQ(s().Browser.CurrentZonari, 35);
    EXPECT_TRUE(items(kCatalogueList).empty());
    EXPECT_EQ(host->text(kUsageLine), "Used: 0 KB, Free: 7 KB");
}

TEST_F(BrowserTest, EightBitDriveShowsQuarterKbAndItsCatalogue) {
    Mount(*StandardVolume(Layout::EightBitDrive));
    ASSERT_TRUE(Open());
    EXPECT_TRUE(vol().EightBitDrive());
    EXPECT_EQ(s().SourcePath, mount.path);
    EXPECT_EQ(items(kZonariList)[0], "A:  4 KB");
    PickZonari(0);
    ASSERT_EQ(items(kCatalogueList).size(), 3u);
    EXPECT_EQ(items(kCatalogueList)[0], "screen           C 16384,700");
    // 3 + 1 + 1 data sectors of 256 bytes.
    EXPECT_EQ(host->text(kUsageLine), "Used: 1 KB, Free: 2 KB");
}

TEST_F(BrowserTest, FirstCharacterOfTheLineNamesTheZonari) {
    auto b = StandardVolume(Layout::Raw);
    uint8_t* table = b->Logical(0);
    table[5 * 12] = '*';   // zonari F's entry holds no letter
    table[6 * 12] = 'g';   // nor does a lower-case one count
    table[7 * 12] = 'A';   // H's entry says A: the line picks zonari A
    Mount(*b);
    ASSERT_TRUE(Open());
    EXPECT_EQ(items(kZonariList)[5], "*:  8 KB");
    PickZonari(26);
    const auto before = items(kCatalogueList);
    for (int line : {5, 6}) {
        PickZonari(line);
        EXPECT_EQ(s().Browser.CurrentZonari, 26) << line;
        EXPECT_EQ(items(kCatalogueList), before) << line;
        EXPECT_EQ(host->text(kUsageLine), "Used: 0 KB, Free: 6 KB") << line;
    }
    PickZonari(7);
    EXPECT_EQ(s().Browser.CurrentZonari, 0);
    EXPECT_EQ(items(kCatalogueList).size(), 3u);
}

TEST_F(BrowserTest, SelectionKeepsPicksOfSeveralZonarisInOrder) {
    Mount(*StandardVolume(Layout::Hdf));
    ASSERT_TRUE(Open());
    PickZonari(0);
    PickFile(1);
    PickZonari(26);
    PickFile(0);
    PickZonari(0);
    PickFile(1);  // the same file again is one more entry
    ASSERT_EQ(s().Browser.SelectionCount, 3);
    const auto& sel = s().Browser.Selection;
    EXPECT_EQ(sel[0].slot, 1);
    EXPECT_EQ(sel[0].zonari, 0);
    EXPECT_EQ(sel[1].slot, 0);
    EXPECT_EQ(sel[1].zonari, 26);
    EXPECT_EQ(sel[2].slot, 1);
    EXPECT_EQ(sel[2].zonari, 0);
    const std::vector<std::string> names = {"run            ", "zero           ",
                                            "run            "};
    EXPECT_EQ(items(kSelectedList), names);
}

TEST_F(BrowserTest, ThirtyThirdPickIsIgnoredUntilTheSelectionIsCleared) {
    Mount(*StandardVolume(Layout::Hdf));
    ASSERT_TRUE(Open());
    PickZonari(0);
    for (int i = 0; i < 33; ++i) PickFile(i % 3);
    EXPECT_EQ(s().Browser.SelectionCount, 32);
    EXPECT_EQ(items(kSelectedList).size(), 32u);
    EXPECT_EQ(s().Browser.Selection[31].slot, 31 % 3);

    host->Press(kClearSelect);
    EXPECT_EQ(s().Browser.SelectionCount, 0);
    EXPECT_TRUE(items(kSelectedList).empty());
    PickFile(2);
    EXPECT_EQ(s().Browser.SelectionCount, 1);
    EXPECT_EQ(items(kSelectedList), std::vector<std::string>{"data           "});
}

TEST_F(BrowserTest, PickAfterASaveStartsANewSelection) {
    Mount(*StandardVolume(Layout::Hdf));
    ASSERT_TRUE(Open());
    PickZonari(0);
    PickFile(0);
    PickFile(1);
    s().Browser.ClearOnNextPick = true;  // as "Save sel." leaves it
    PickFile(2);
    EXPECT_FALSE(s().Browser.ClearOnNextPick);
    ASSERT_EQ(s().Browser.SelectionCount, 1);
    EXPECT_EQ(s().Browser.Selection[0].slot, 2);
    EXPECT_EQ(items(kSelectedList), std::vector<std::string>{"data           "});
}

TEST_F(BrowserTest, NotificationWithNoItemUnderTheCaretPicksNothing) {
    Mount(*StandardVolume(Layout::Hdf));
    ASSERT_TRUE(Open());
    PickZonari(35);  // empty catalogue
    s().Browser.ClearOnNextPick = true;
    PickFile(0);
    EXPECT_EQ(s().Browser.SelectionCount, 0);
    EXPECT_TRUE(s().Browser.ClearOnNextPick);
    PickZonari(40);  // no such line
    EXPECT_EQ(s().Browser.CurrentZonari, 35);
    // Other notifications of the lists are no picks.
    PickZonari(0);
    host->control(kCatalogueList).caret = 1;
    host->Press(kCatalogueList, 2);
    EXPECT_EQ(s().Browser.SelectionCount, 0);
}

TEST_F(BrowserTest, CurrentZonariAndPrefixesSurviveClosingButNotTheSelection) {
    Mount(*StandardVolume(Layout::Hdf));
    ASSERT_TRUE(Open());
    PickZonari(2);
    PickZonari(26);
    PickFile(0);
    EXPECT_TRUE(host->Press(kExit));
    EXPECT_EQ(host->endResult, 1);
    EXPECT_EQ(browser->OpenedVolume(), nullptr);

    s().Names.RenamePrefix = "q";
    ASSERT_TRUE(Open());
    EXPECT_EQ(s().Browser.CurrentZonari, 26);
    EXPECT_EQ(s().Browser.SelectionCount, 0);
    EXPECT_EQ(host->text(kRenamePrefix), "q");
    EXPECT_EQ(host->text(kHeaderlessPrefix), "hl");
    EXPECT_TRUE(items(kCatalogueList).empty());
    // The kept zonari is the one a refresh lists.
    browser->RefreshCatalogue(*host);
    EXPECT_EQ(items(kCatalogueList), std::vector<std::string>{"zero             C 32768,10"});
    // Escape and the close box close as Exit does.
    EXPECT_TRUE(host->Press(kIdCancel));
    EXPECT_EQ(browser->OpenedVolume(), nullptr);
}

TEST_F(BrowserTest, RefreshReadsTheCatalogueAgainFromTheVolume) {
    auto b = StandardVolume(Layout::Hdf256);
    Mount(*b);
    ASSERT_TRUE(Open());
    PickZonari(26);
    EXPECT_EQ(items(kCatalogueList).size(), 1u);
    b->AddFile(26, "more", 0, std::vector<uint8_t>(600, 5), 1);
    file->bytes = b->Bytes();
    browser->RefreshCatalogue(*host);
    ASSERT_EQ(items(kCatalogueList).size(), 2u);
    EXPECT_EQ(items(kCatalogueList)[1], "more             B 1    ,600");
    EXPECT_EQ(host->text(kUsageLine), "Used: 1 KB, Free: 2 KB");
}

TEST_F(BrowserTest, ZonariBeyondTheImageShowsNothingOfTheZonariBefore) {
    auto b = StandardVolume(Layout::Hdf);
    ZonariEntry e = ReadZonariEntry(b->Logical(0), 12, 1);
    e.StartCylinder = 60000;
    WriteZonariEntry(b->Logical(0), 12, 1, e);
    Mount(*b);
    ASSERT_TRUE(Open());
    PickZonari(0);
    ASSERT_EQ(items(kCatalogueList).size(), 3u);
    PickZonari(1);
    EXPECT_EQ(s().Browser.CurrentZonari, 1);
    EXPECT_TRUE(items(kCatalogueList).empty());
    EXPECT_EQ(host->text(kUsageLine), "Used: 0 KB, Free: 0 KB");
}

TEST_F(BrowserTest, BadCataloguesListInsideTheirBounds) {
    auto b = StandardVolume(Layout::Raw);
    // B: the table says 0 catalogue sectors.
    ZonariEntry e = ReadZonariEntry(b->Logical(0), 12, 1);
    e.CatSectors = 0;
    WriteZonariEntry(b->Logical(0), 12, 1, e);
    // C: a full entry sector with no terminating slot, and a name behind
    // the catalogue's end (in the first data sector) that must not show.
    for (int k = 0; k < 16; ++k) b->AddFile(2, "c" + std::to_string(k), 3, {}, 0, 0, 0, 0);
    b->Logical(b->FirstSector(2) + 2)[cat_entry::Name] = 'X';
    // D: the header says more catalogue than the table read; NextFree below CatSectors.
    CatHeader h = b->Header(3);
    h.CatSectors = 255;
    h.NextFree = 1;
    b->SetHeader(3, h);
    b->AddFile(3, "d", 3, {}, 0, 0, 0, 0);
    b->Logical(b->FirstSector(3) + 2)[cat_entry::Name] = 'X';
    // E: names with control bytes, and NextFree past SizeSectors.
    b->AddFile(4, std::string("\x10\x02" "colour\x1b[2J", 12), 3, {1}, 7);
    h = b->Header(4);
    h.NextFree = 40;
    b->SetHeader(4, h);
    Mount(*b);
    ASSERT_TRUE(Open());

    PickZonari(0);
    PickZonari(1);
    EXPECT_TRUE(items(kCatalogueList).empty());
    EXPECT_EQ(host->text(kUsageLine), "Used: 0 KB, Free: 0 KB");

    PickZonari(2);
    EXPECT_EQ(items(kCatalogueList).size(), 16u);
    EXPECT_EQ(items(kCatalogueList).back().substr(0, 3), "c15");

    PickZonari(3);
    // Two table sectors were read: one slot sector, of which one slot is used.
    ASSERT_EQ(items(kCatalogueList).size(), 1u);
    // A catalogue of 255 sectors fills the 16: nothing is counted past it,
    // nothing negative.
    EXPECT_EQ(host->text(kUsageLine), "Used: 0 KB, Free: 0 KB");
    EXPECT_EQ(host->text(kStatusLine),
              "zonari D: the catalogue header claims 255 catalogue sectors, the table gives 2");

    PickZonari(4);
    ASSERT_EQ(items(kCatalogueList).size(), 1u);
    EXPECT_EQ(items(kCatalogueList)[0],
              std::string("\x10\x02" "colour\x1b[2J   " "  C 7    ,1"));
    // NextFree 40 of 16 sectors: all 14 after the catalogue used, none free.
    EXPECT_EQ(host->text(kUsageLine), "Used: 7 KB, Free: 0 KB");
    EXPECT_EQ(host->text(kStatusLine), "zonari E: next free sector 40 lies past the end of the zonari (16 sectors)");
    // A sound zonari gives the status line back its text.
    PickZonari(2);
    EXPECT_EQ(host->text(kStatusLine), "Trinfo");
    PickZonari(4);
    PickFile(0);
    EXPECT_EQ(items(kSelectedList)[0], std::string("\x10\x02" "colour\x1b[2J   "));
}

TEST_F(BrowserTest, NoiseUnderZonariLettersStillGivesThirtySixLines) {
    // An image of noise under the letters of a table: every pick must stay
    // inside the buffers.
    std::vector<uint8_t> noise(600 * 512);
    uint32_t x = 12345;
    for (auto& byte : noise) {
        x = x * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(x >> 16);
    }
    // The letters where a 512-byte table holds them, and where an HDF256
    // table does (6-byte entries after the 128 bytes of a header).
    for (int i = 0; i < 36; ++i) {
        noise[i * 12] = static_cast<uint8_t>("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[i]);
        noise[128 + i * 6] = noise[i * 12];
    }
    for (int32_t format : {kFormatRaw, kFormatHdf256}) {
        mount.storage.Put("noise.img", noise);
        s().SourceIndex = kSourceImage;
        s().SourcePath = "noise.img";
        s().ImageFormat = format;
        ASSERT_TRUE(Open());
        ASSERT_EQ(items(kZonariList).size(), 36u);
        for (int line = 0; line < 36; ++line) {
            PickZonari(line);
            const uint32_t slots = 255 * 512 / 32;
            EXPECT_LE(items(kCatalogueList).size(), slots);
            for (int k = 0; k < static_cast<int>(items(kCatalogueList).size()); ++k) PickFile(k);
        }
        EXPECT_LE(s().Browser.SelectionCount, 32);
    }
}

TEST_F(BrowserTest, MediumThatIsNoVolumeIsRefusedNamingWhatItHolds) {
    std::vector<uint8_t> mbr(600 * 512);
    mbr[446] = 0x80;
    mbr[510] = 0x55;
    mbr[511] = 0xAA;
    std::vector<uint8_t> tap(2000);
    tap[0] = 19;   // a header block: its length, flag 0, type 3
    tap[3] = 3;
    std::vector<uint8_t> noise(600 * 512);
    uint32_t x = 99;
    for (auto& byte : noise) {
        x = x * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(x >> 16);
    }
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t format;
        const char* found;
    };
    const Case cases[] = {
        {"PC disk", mbr, kFormatRaw, "a PC disk (DOS master boot record)"},
        {"empty image", {}, kFormatRaw, "nothing (the medium is empty)"},
        {"blank image", std::vector<uint8_t>(600 * 512), kFormatRaw, "only zeros (a blank medium)"},
        {"HDF read as RAW", StandardVolume(Layout::Hdf)->Bytes(), kFormatRaw,
         "an HDF header (open the image as HDF)"},
        {"tape", tap, kFormatRaw, "a TAP tape"},
        {"RAW read as HDF", StandardVolume(Layout::Raw)->Bytes(), kFormatHdf,
         "no HDF header (open the image as RAW)"},
        {"noise", noise, kFormatRaw, "no zonari table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mount.storage.Put("medium.img", c.bytes);
        s().SourceIndex = kSourceImage;
        s().SourcePath = "medium.img";
        s().ImageFormat = c.format;
        EXPECT_FALSE(Open());
        ASSERT_EQ(host->boxes.size(), 1u);
        EXPECT_EQ(host->boxes[0].text, std::string("This is not a Zonari DoS volume (found: ") + c.found +
                                           "). Use Init to make one.");
        EXPECT_EQ(host->boxes[0].caption, "Zonari DoS");
        EXPECT_EQ(host->boxes[0].icon, MbIcon::Warning);
        EXPECT_EQ(host->endResult, 1);
        EXPECT_TRUE(items(kZonariList).empty());
        EXPECT_EQ(browser->OpenedVolume(), nullptr);
        EXPECT_EQ(mount.storage.Get("medium.img")->bytes, c.bytes);
    }
}

TEST_F(BrowserTest, DamagedLettersDoNotHideAVolume) {
    // A few entries whose letters were overwritten, and a volume of one
    // zonari whose other entries were never made: both are volumes.
    auto damaged = StandardVolume(Layout::Raw);
    for (int i : {1, 2, 3}) damaged->Logical(0)[i * 12] = 0xFF;
    Mount(*damaged);
    EXPECT_TRUE(Open());
    VolumeBuilder single(Layout::Raw, 4 + 16, 1, 4);
    single.AddZonari(25, 1, 2, 16);
    Mount(single);
    EXPECT_TRUE(Open());
    EXPECT_TRUE(host->boxes.empty());
}

TEST_F(BrowserTest, SourceThatWillNotOpenNamesTheCause) {
    struct Case {
        const char* name;
        int32_t source;
        bool scanned;   // the last scan found a drive in the slot
        const char* text;
    };
    const Case cases[] = {
        {"empty slot", 5, false, "No drive in the selected slot."},
        {"drive that refuses", 5, true, "Access to drive denied"},
        {"nothing selected", kSourceNone, false, "No drive or image file is selected."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s().SourceIndex = c.source;
        s().SourcePath.clear();
        s().DriveByteLengths[5] = c.scanned ? 1u << 20 : 0;
        EXPECT_FALSE(Open());
        ASSERT_EQ(host->boxes.size(), 1u);
        EXPECT_EQ(host->boxes[0].text, c.text);
        EXPECT_EQ(host->endResult, 1);
    }
}

TEST_F(BrowserTest, ReadOnlyImageIsBrowsedAndExportedButNotChanged) {
    Mount(*StandardVolume(Layout::Hdf));
    file->readOnly = true;
    const std::vector<uint8_t> before = file->bytes;
    ASSERT_TRUE(Open());
    EXPECT_TRUE(host->boxes.empty());
    EXPECT_EQ(host->text(kStatusLine), "Opened read-only: files can only be exported.");
    PickZonari(0);
    ASSERT_EQ(items(kCatalogueList).size(), 3u);
    PickFile(0);
    host->dialogAnswers.push_back("screen");   // the name the save dialog offers
    host->Press(kSaveSel);
    EXPECT_TRUE(host->boxes.empty());
    EXPECT_EQ(host->text(kStatusLine).rfind("1 TAP, 0 Z80/bin file saved. Folder: ", 0), 0u);
    EXPECT_TRUE(mount.storage.Exists("screen.tap"));

    const std::string refusal = s().SourcePath +
        " is read-only: its files can be exported, but none can be imported or erased.";
    PickFile(0);
    host->dialogs.clear();   // the export's save dialog
    for (int button : {kImport, kEraseSel}) {
        host->boxes.clear();
        host->Press(button);
        ASSERT_EQ(host->boxes.size(), 1u) << button;
        EXPECT_EQ(host->boxes[0].text, refusal) << button;
        EXPECT_EQ(host->boxes[0].caption, "Read-only") << button;
    }
    EXPECT_TRUE(host->dialogs.empty());   // no file was asked for
    EXPECT_EQ(items(kCatalogueList).size(), 3u);
    EXPECT_EQ(file->bytes, before);
    EXPECT_FALSE(host->endResult);
}

}  // namespace
}  // namespace zxft
