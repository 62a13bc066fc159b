#include <gtest/gtest.h>
#include <algorithm>

#include "drives/TargetClaims.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/FilesFixture.h"
#include "desktop/Browser.h"
#include "desktop/BrowserIds.h"
#include "zonari/VolumeFormat.h"

namespace zxft {
namespace {

using namespace browser;
using test::Bytes;
using test::FilesWorld;
using test::Le;
using test::Pad;

struct BrowserWorld : FilesWorld {
    BrowserWorld() : browser(*state, services), host(&browser) {
        host.Init();   // the browser opens its own volume
        host.SetText(kHeaderlessPrefix, "hl");
        host.SetText(kRenamePrefix, "re");
    }
    void Pick(const std::vector<std::string>& names) {
        host.dialogAnswers.push_back(HeadlessHost::MultiSelectBuffer("C:\\zx", names));
        host.Press(kImport);
    }
    Browser browser;
    HeadlessHost host;
};

TEST(BrowserImport, DialogAndCancel) {
    BrowserWorld w;
    w.host.SetText(kHeaderlessPrefix, "xyz");
    w.host.SetText(kRenamePrefix, "q");
    w.host.items(kSelectedList) = {"kept"};
    w.state->Browser.SelectionCount = 2;
    w.host.Press(kImport);   // cancelled
    ASSERT_EQ(w.host.dialogs.size(), 1u);
    const FileDialogRequest& d = w.host.dialogs[0];
    EXPECT_EQ(d.kind, FileDialogRequest::Kind::OpenMulti);
    EXPECT_EQ(d.bufferChars, 1500u);
    EXPECT_TRUE(d.mustExist);
    EXPECT_TRUE(d.hideReadOnly);
    ASSERT_EQ(d.filters.size(), 3u);
    EXPECT_EQ(d.filters[0].first, "ZX Files (*.scr;*.sna;*.tap;*.tzx;*.z80) *.bin");
    EXPECT_EQ(d.filters[0].second, "*.scr;*.sna;*.tap;*.tzx;*.z80;*.bin");
    EXPECT_EQ(d.filters[1].first, "All Files (*.*)");
    EXPECT_EQ(d.filters[1].second, "*.*");
    EXPECT_EQ(d.filters[2].second, "*.zip;*.tar;*.tar.gz;*.tgz");
    // The prefixes are taken even when the dialog is cancelled; nothing else changes.
    EXPECT_EQ(w.state->Names.HeaderlessPrefix, "xy");
    EXPECT_EQ(w.state->Names.RenamePrefix, "q");
    EXPECT_EQ(w.host.items(kSelectedList), std::vector<std::string>{"kept"});
    EXPECT_EQ(w.state->Browser.SelectionCount, 2);
    EXPECT_EQ(w.host.repaints, 0);
}

TEST(BrowserImport, ThreeFilesOfWhichTheSecondFails) {
    BrowserWorld w;
    w.storage.Put("C:\\zx\\alpha.bin", Bytes(10, 1));
    w.storage.Put("C:\\zx\\bad.scr", Bytes(100, 2));
    w.storage.Put("C:\\zx\\gamma.bin", Bytes(20, 3));
    w.state->Browser.SelectionCount = 3;
    w.Pick({"alpha.bin", "bad.scr", "gamma.bin"});
    EXPECT_EQ(w.host.items(kSelectedList), (std::vector<std::string>{Pad("alpha"), Pad("gamma")}));
    ASSERT_EQ(w.host.boxes.size(), 1u);
    EXPECT_EQ(w.host.boxes[0].text, "Incorrect SCR file!");
    EXPECT_EQ(w.host.boxes[0].caption, "File format error");
    EXPECT_EQ(w.host.boxes[0].icon, MbIcon::Warning);
    EXPECT_EQ(w.host.text(kStatusLine), "gamma.bin");
    EXPECT_EQ(w.host.repaints, 1);
    EXPECT_EQ(w.state->Browser.SelectionCount, 0);
    EXPECT_TRUE(w.state->Browser.ClearOnNextPick);
    EXPECT_EQ(w.Entry(0, 0).Length, 10);
    EXPECT_EQ(w.Entry(6, 0).Length, 20);
}

TEST(BrowserImport, SeveralFilesOfWhichSomeDoNotFitEndWithTheRoomEachZonariLacked) {
    // Zonaris of 256 sectors, 4 of them catalogue: three files of 79 sectors
    // fit in R, the fourth does not.
    struct Case {
        std::vector<std::string> picked;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {{"r1.bin", "r2.bin", "r3.bin", "r4.bin", "s1.bin"},
         {"No place in zonari!",
          "Not all files fit:\nR: 4 files, 316 sectors needed, 252 sectors free, does not fit: 32 KB short\n"
          "S: 1 file, 1 sector needed, 252 sectors free, fits"}},
        // A refusal for another cause tells itself alone.
        {{"r1.bin", "s1.bin", "s1.bin"}, {"Name already exists!"}},
        // One file refused for room (R filled first): its own box says so.
        {{"r4.bin"}, {}},
    };
    for (const Case& c : cases) {
        BrowserWorld w;
        for (int i = 1; i <= 4; ++i) w.storage.Put("C:\\zx\\r" + std::to_string(i) + ".bin", Bytes(40000, 1));
        w.storage.Put("C:\\zx\\s1.bin", Bytes(10, 1));
        if (c.boxes.empty()) w.Pick({"r1.bin", "r2.bin", "r3.bin"});
        w.host.boxes.clear();
        w.Pick(c.picked);
        std::vector<std::string> texts;
        for (const auto& box : w.host.boxes) texts.push_back(box.text);
        EXPECT_EQ(texts, c.boxes.empty() ? std::vector<std::string>{"No place in zonari!"} : c.boxes);
        if (c.boxes.size() > 1) {   // the end box
            EXPECT_EQ(w.host.boxes.back().caption, "Save error");
            EXPECT_EQ(w.host.boxes.back().icon, MbIcon::Warning);
        }
    }
}

TEST(BrowserImport, SameFileTwiceAndOneFileBuffer) {
    BrowserWorld w;
    w.storage.Put("C:\\zx\\twice.bin", Bytes(10, 1));
    w.Pick({"twice.bin", "twice.bin"});
    EXPECT_EQ(w.host.items(kSelectedList), std::vector<std::string>{Pad("twice")});
    ASSERT_EQ(w.host.boxes.size(), 1u);
    EXPECT_EQ(w.host.boxes[0].text, "Name already exists!");
    EXPECT_EQ(w.host.boxes[0].caption, Pad("twice"));
    EXPECT_EQ(w.host.text(kStatusLine), Pad("twice"));

    // One picked file: its full path, the name after the last backslash.
    w.storage.Put("C:\\zx\\one.bin", Bytes(3, 1));
    w.Pick({"one.bin"});
    EXPECT_EQ(w.host.items(kSelectedList), std::vector<std::string>{Pad("one")});
    EXPECT_EQ(w.host.text(kStatusLine), "one.bin");
}

TEST(BrowserImport, RenameIntoTheRenamePrefixZonari) {
    BrowserWorld w;
    const Bytes tape = test::Cat({test::TapHeader(3, "Rocket", 3, 0, 0), test::TapBlock(0xFF, {1, 2, 3})});
    w.storage.Put("C:\\zx\\ship.tap", tape);
    w.host.SetText(kRenamePrefix, "Mo");
    w.Pick({"ship.tap", "ship.tap"});
    EXPECT_EQ(w.host.items(kSelectedList), (std::vector<std::string>{Pad("Rocket"), Pad("Mo1ship")}));
    EXPECT_TRUE(w.host.boxes.empty());
    const CatEntry e = w.Entry(12, 0);   // zonari M
    EXPECT_EQ(std::string(e.Name.begin(), e.Name.end()), Pad("Mo1ship"));
}

TEST(BrowserImport, The256thHeaderlessBlockIsNumberedZero) {
    BrowserWorld w;
    w.storage.Put("C:\\zx\\b.tap", test::TapBlock(0xFF, {7}));
    // The counter goes on through every import: 255 blocks, then the 256th.
    for (int i = 0; i < 255; ++i) w.state->Names.HeaderlessCounter++;
    w.Pick({"b.tap"});
    EXPECT_EQ(w.host.items(kSelectedList), std::vector<std::string>{Pad("hl0b")});
    w.Pick({"b.tap"});
    EXPECT_EQ(w.host.items(kSelectedList), std::vector<std::string>{Pad("hl1b")});
}

// A TZX with a direct recording is stored but for that block, which one box
// captioned with the file's name reports; a truncated TZX keeps what came
// before its fault and says where it lies.
TEST(BrowserImport, TzxTapesReportWhatTheyPassOverAndWhereTheyFail) {
    BrowserWorld w;
    const Bytes header = test::TapHeader(3, "Rocket", 3, 0, 0), data = test::TapBlock(0xFF, {1, 2, 3});
    const Bytes direct = {0x15, 79, 0, 0, 0, 8, 2, 0, 0, 0x55, 0xAA};
    w.storage.Put("C:\\zx\\game.tzx", test::Cat({test::TzxHeader(), test::TzxStandard(header), direct,
                                                  test::TzxStandard(data), direct}));
    Bytes cut = test::Cat({test::TzxHeader(), test::TzxStandard(test::TapBlock(0xFF, {9}))});
    cut.insert(cut.end(), {0x10, 0, 0, 9, 0});
    w.storage.Put("C:\\zx\\cut.tzx", cut);
    w.Pick({"game.tzx", "cut.tzx"});
    EXPECT_EQ(w.host.items(kSelectedList), (std::vector<std::string>{Pad("Rocket"), Pad("hl1cut")}));
    ASSERT_EQ(w.host.boxes.size(), 2u);
    EXPECT_EQ(w.host.boxes[0].caption, "game.tzx");
    EXPECT_EQ(w.host.boxes[0].text,
              "block 1: direct recording, not stored\nblock 3: direct recording, not stored");
    EXPECT_EQ(w.host.boxes[0].icon, MbIcon::Warning);
    EXPECT_EQ(w.host.boxes[1].caption, "Problem");
    EXPECT_EQ(w.host.boxes[1].text, "Faulty TZX file: block 1 at offset 18 runs past the end of the file.");
    EXPECT_EQ(w.host.boxes[1].icon, MbIcon::Warning);
}

TEST(BrowserImport, WalkStopsAtTheEndOfTheBuffer) {
    BrowserWorld w;
    w.storage.Put("C:\\zx\\a.bin", Bytes(1, 1));
    // A host that hands back more than the dialog's 1500 characters, without the end zero.
    std::string buf = std::string("C:\\zx") + '\0' + "a.bin" + '\0';
    while (buf.size() < 1600) buf += "x";
    w.host.dialogAnswers.push_back(buf);
    w.host.Press(kImport);
    ASSERT_GE(w.host.items(kSelectedList).size(), 1u);
    EXPECT_EQ(w.host.items(kSelectedList)[0], Pad("a"));
    // The name cut at 1500 characters could not be opened.
    ASSERT_EQ(w.host.boxes.size(), 1u);
    EXPECT_EQ(w.host.boxes[0].text, "File load error!");
    EXPECT_EQ(w.host.boxes[0].caption, "Problem");
}

}  // namespace
}  // namespace zxft

namespace zxft {
namespace {

// The browser writes its volume only under an exclusive lock: held by
// another program, the import is refused before a sector is written; the
// browser keeps a shared lock while open, so no other writer gets in.
TEST(BrowserImport, AVolumeHeldElsewhereIsNotWritten) {
    BrowserWorld w;
    w.state->SourceIndex = kSourceImage;
    w.state->SourcePath = "vol";
    w.storage.Put("C:\\zx\\alpha.bin", Bytes(10, 1));
    const Bytes before = w.VolumeBytes();
    w.storage.refuseClaim["vol"] = ClaimRefusal::InUse;
    w.Pick({"alpha.bin"});
    // The refusal, and again for the shared lock it would take back after.
    ASSERT_EQ(w.host.boxes.size(), 2u);
    EXPECT_EQ(w.host.boxes[0].text, "vol is in use by another program.");
    EXPECT_EQ(w.VolumeBytes(), before);

    w.storage.refuseClaim.clear();
    w.host.boxes.clear();
    w.Pick({"alpha.bin"});
    EXPECT_TRUE(w.host.boxes.empty());
    EXPECT_NE(w.VolumeBytes(), before);
    EXPECT_EQ(w.storage.claims.back().mode, ClaimMode::Read);
    EXPECT_EQ(w.storage.HeldLocks("vol"), 1);   // the browser's shared lock
    EXPECT_TRUE(ClaimTarget(w.storage, "vol", ClaimRequest{ClaimMode::Write}).refused);
    w.host.Press(kExit);
    EXPECT_EQ(w.storage.HeldLocks("vol"), 0);
}

// A zip of stored members, as zip -0 writes it, each member's CRC given
// (the right one unless a test spoils it).
struct ZipMember {
    std::string name;
    Bytes bytes;
    bool badCrc = false;
};
uint32_t Crc32(const Bytes& b) {
    uint32_t c = 0xFFFFFFFFu;
    for (uint8_t x : b) {
        c ^= x;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}
Bytes StoredZip(const std::vector<ZipMember>& members) {
    Bytes zip, central;
    for (const ZipMember& m : members) {
        const uint32_t crc = Crc32(m.bytes) ^ (m.badCrc ? 1u : 0u);
        const uint32_t at = static_cast<uint32_t>(zip.size());
        const Bytes name(m.name.begin(), m.name.end());
        const uint32_t n = static_cast<uint32_t>(m.bytes.size());
        zip = test::Cat({zip, Le(0x04034B50, 4), Le(10, 2), Le(0, 2), Le(0, 2), Le(0, 4), Le(crc, 4),
                         Le(n, 4), Le(n, 4), Le(static_cast<uint32_t>(name.size()), 2), Le(0, 2), name,
                         m.bytes});
        central = test::Cat({central, Le(0x02014B50, 4), Le(20, 2), Le(10, 2), Le(0, 2), Le(0, 2),
                             Le(0, 4), Le(crc, 4), Le(n, 4), Le(n, 4),
                             Le(static_cast<uint32_t>(name.size()), 2), Le(0, 2), Le(0, 2), Le(0, 2),
                             Le(0, 2), Le(0, 4), Le(at, 4), name});
    }
    const auto count = static_cast<uint32_t>(members.size());
    return test::Cat({zip, central, Le(0x06054B50, 4), Le(0, 2), Le(0, 2), Le(count, 2), Le(count, 2),
                      Le(static_cast<uint32_t>(central.size()), 4), Le(static_cast<uint32_t>(zip.size()), 4),
                      Le(0, 2)});
}

// A zip picked in the dialog gives its members as picked files: the ones of
// a kind stored in the archive's order, the rest passed over without a box,
// a member that fails its CRC told as a file that could not be read, and
// the members before it kept.
TEST(BrowserImport, AZipGivesItsMembers) {
    BrowserWorld w;
    w.storage.Put("C:\\zx\\games.zip",
                  StoredZip({{"alpha.bin", Bytes(10, 1)},
                             {"docs/notes.doc", Bytes(5, 2)},
                             {"../up/gamma.bin", Bytes(20, 3)},
                             {"beta.bin", Bytes(30, 4), true},
                             {"delta.bin", Bytes(40, 5)}}));
    w.Pick({"games.zip"});
    EXPECT_EQ(w.host.items(kSelectedList), (std::vector<std::string>{Pad("alpha"), Pad("gamma")}));
    ASSERT_EQ(w.host.boxes.size(), 1u);
    EXPECT_EQ(w.host.boxes[0].text, "File load error!");
    EXPECT_EQ(w.host.boxes[0].caption, "Problem");
    // The member past the damage is not stored.
    const std::vector<std::string> stored = w.host.items(kSelectedList);
    EXPECT_EQ(std::count(stored.begin(), stored.end(), Pad("delta")), 0);
}

}  // namespace
}  // namespace zxft
