/*
 * Presses the browser's "Save sel." button on a headless host and checks which PC files appear,
 * what the status line says and which dialogs and boxes were shown. ExportWorld mounts a volume of
 * two files, opens the browser over it and selects both. A test then queues the answers for the
 * dialogs and boxes, presses the button and reads the results from the host, the storage and the
 * browser state. The answers must be queued before the press, because the questions come up while
 * it runs. The test of unusual names sets up its own volume, as it needs other files.
 */
#include <gtest/gtest.h>

#include "platform/headless/HeadlessHost.h"
#include "tests/support/FilesFixture.h"
#include "desktop/Browser.h"
#include "desktop/BrowserIds.h"

namespace zxft {
namespace {

using namespace browser;
using test::Bytes;

// The two files take different export paths in one press: "first", 10 bytes, goes into a tape
// image, while "snap", kRamSize bytes from 16384, becomes a .z80 snapshot.
struct ExportWorld : test::FilesWorld {
    ExportWorld() : browser(*state, services), host(&browser) {
        builder.AddFile(0, "first", 3, Bytes(10, 1));
        builder.AddFile(0, "snap", 3, Bytes(kRamSize, 2), 16384, 0, 0x8000, 96);
        Open();
        host.Init();   // the browser opens its own volume
        // An entry is {slot, zonari}, so these are slots 0 and 1 of zonari A. They must be set
        // after Init, because opening the browser resets SelectionCount to 0.
        state->Browser.Selection[0] = {0, 0};
        state->Browser.Selection[1] = {1, 0};
        state->Browser.SelectionCount = 2;
        // The save dialog of the tape image takes the name it offers.
        host.dialogAnswers.push_back("first");
    }
    // The browser must be declared before the host, which is constructed with its address; the
    // base class comes before both and supplies the state and services.
    Browser browser;
    HeadlessHost host;
};

TEST(BrowserExport, StatusAndSelectionKept) {
    ExportWorld w;
    w.host.Press(kSaveSel);
    EXPECT_EQ(w.host.text(kStatusLine), "1 TAP, 1 Z80/bin file saved. Folder: .");
    EXPECT_TRUE(w.storage.Exists("first.tap"));
    EXPECT_TRUE(w.storage.Exists("snap.z80"));
    // The selection stays for another save, and the flag makes the next pick start a new one. That
    // is why the second press below finds both files still selected.
    EXPECT_TRUE(w.state->Browser.ClearOnNextPick);
    EXPECT_EQ(w.state->Browser.SelectionCount, 2);
    EXPECT_FALSE(w.host.endResult);

    // The one queued dialog answer is used up by the first press. This save needs none, since
    // plain files make no tape image, and the .bin names clash with nothing saved before, so no
    // replace question comes either.
    w.host.SetChecked(kSaveBin, true);
    w.host.Press(kSaveSel);   // the same files again, as plain files
    EXPECT_EQ(w.host.text(kStatusLine), "0 TAP, 2 Z80/bin file saved. Folder: .");
    EXPECT_EQ(w.storage.Get("snap.bin")->bytes.size(), kRamSize);
    EXPECT_TRUE(w.host.boxes.empty());
}

TEST(BrowserExport, TheSaveDialogOffersTapAndTzxAndTheOneChosenIsWritten) {
    struct Case {
        const char* answer;
        std::size_t filter;   // 0 TAP, 1 TZX
        const char* file;
        bool tzx;
    };
    const Case cases[] = {
        {"first", 0, "first.tap", false},
        {"first", 1, "first.tzx", true},
        {"C:\\zx\\game", 1, "C:\\zx\\game.tzx", true},
        // A name typed with its extension keeps its kind, whatever the filter.
        {"game.tzx", 0, "game.tzx", true},
        {"game.TAP", 1, "game.TAP", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ExportWorld w;
        // Assigning replaces the answer that the ExportWorld constructor queued; adding to it
        // would leave "first" as the name this press takes.
        w.host.dialogAnswers = {c.answer};
        w.host.filterAnswers = {c.filter};
        w.host.Press(kSaveSel);
        ASSERT_EQ(w.host.dialogs.size(), 1u);
        const FileDialogRequest& d = w.host.dialogs[0];
        EXPECT_EQ(d.kind, FileDialogRequest::Kind::Save);
        EXPECT_EQ(d.filters, (std::vector<std::pair<std::string, std::string>>{
                                 {"TAP tape image (*.tap)", "*.tap"}, {"TZX tape image (*.tzx)", "*.tzx"}}));
        // Offered without an extension, so that the kind picked gives it one.
        EXPECT_EQ(d.initialName, "first");
        EXPECT_EQ(w.host.text(kStatusLine),
                  std::string(c.tzx ? "1 TZX" : "1 TAP") + ", 1 Z80/bin file saved. Folder: .");
        EXPECT_TRUE(w.storage.Exists("snap.z80"));
        ASSERT_TRUE(w.storage.Exists(c.file));
        const std::vector<uint8_t> bytes = w.storage.Get(c.file)->bytes;
        // Stops the test before the fixed offsets below could index past a short file.
        ASSERT_GE(bytes.size(), 24u);
        if (!c.tzx) {
            EXPECT_EQ(bytes[0], 19);   // a TAP's header block length
            // The header block takes 2 length bytes + 19, the data block 2 length bytes + 1 flag
            // byte, which makes 24; then come 10 data bytes and 1 checksum, 35 in total.
            EXPECT_EQ(bytes.size(), 24u + 10 + 1);
            continue;
        }
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "ZXTape!\x1A");
        const std::string text = "zxft: " + w.state->SourcePath + ", zonari A";
        // The text description block follows the 10-byte TZX header: its ID at offset 10, the text
        // length at 11 and the text from 12.
        ASSERT_EQ(bytes[10], 0x30);
        EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 12 + bytes[11]), text);
        // The TAP's 24 + 10 + 1 bytes, and the TZX's own 10 + 2 + text + 2 x 3.
        EXPECT_EQ(bytes.size(), 24u + 10 + 1 + 10 + 2 + text.size() + 6);
    }
}

TEST(BrowserExport, ACancelledSaveDialogSavesNothingAndNoDialogComesWithoutTapeFiles) {
    ExportWorld w;
    // With no answer queued the save dialog counts as cancelled. The status text and flag set next
    // are known values, so that any change to them would show.
    w.host.dialogAnswers.clear();
    w.host.SetText(kStatusLine, "Trinfo");
    w.state->Browser.ClearOnNextPick = false;
    w.host.Press(kSaveSel);
    EXPECT_EQ(w.host.dialogs.size(), 1u);
    EXPECT_FALSE(w.storage.Exists("first.tap"));
    EXPECT_FALSE(w.storage.Exists("snap.z80"));   // nor the files that need no dialog
    EXPECT_EQ(w.host.text(kStatusLine), "Trinfo");
    EXPECT_FALSE(w.state->Browser.ClearOnNextPick);
    EXPECT_FALSE(w.host.endResult);

    // The snapshot alone, and every file with "Save bin.", make no tape image.
    w.state->Browser.SelectionCount = 1;
    w.state->Browser.Selection[0] = {1, 0};
    w.host.Press(kSaveSel);
    EXPECT_EQ(w.host.text(kStatusLine), "0 TAP, 1 Z80/bin file saved. Folder: .");
    w.state->Browser.SelectionCount = 2;
    w.state->Browser.Selection[0] = {0, 0};
    w.host.SetChecked(kSaveBin, true);
    w.host.Press(kSaveSel);
    EXPECT_EQ(w.host.text(kStatusLine), "0 TAP, 2 Z80/bin file saved. Folder: .");
    // Still the one dialog of the cancelled press: neither of the two later saves opened another.
    EXPECT_EQ(w.host.dialogs.size(), 1u);
}

TEST(BrowserExport, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
    struct Case {
        const char* name;
        // An empty list leaves the boxes unanswered, which keeps the old files. Replace holds for
        // one file, so {0, 2} still asks about snap.z80; Replace all also covers the files after
        // it, so {1} gives a single box.
        std::vector<int> answers;   // 0 Replace, 1 Replace all, 2 Skip (also Escape)
        std::size_t boxes;
        bool tapReplaced, z80Replaced;
        const char* status;
    };
    const Case cases[] = {
        {"escape keeps each", {}, 2, false, false, "0 TAP, 0 Z80/bin file saved, 2 not replaced. Folder: C:\\zx"},
        {"replace, then skip", {0, 2}, 2, true, false, "1 TAP, 0 Z80/bin file saved, 1 not replaced. Folder: C:\\zx"},
        {"replace all", {1}, 1, true, true, "1 TAP, 1 Z80/bin file saved. Folder: C:\\zx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportWorld w;
        w.storage.currentFolder = "C:\\zx";
        w.storage.Put("first.tap", {'o', 'l', 'd'});
        w.storage.Put("snap.z80", {'o', 'l', 'd'});
        w.host.choiceAnswers.assign(c.answers.begin(), c.answers.end());
        w.host.Press(kSaveSel);
        ASSERT_EQ(w.host.boxes.size(), c.boxes);
        // The TAP is opened at its first tape file, before the snapshot.
        EXPECT_EQ(w.host.boxes[0].text, "first.tap already exists. Replace it?");
        EXPECT_EQ(w.host.boxes[0].caption, "Replace?");
        EXPECT_EQ(w.host.boxes[0].buttons,
                  (std::vector<std::string>{"Replace", "Replace all", "Skip"}));
        // The old contents are 3 bytes long, so any other size means the file was written anew.
        EXPECT_EQ(w.storage.Get("first.tap")->bytes.size() != 3, c.tapReplaced);
        EXPECT_EQ(w.storage.Get("snap.z80")->bytes.size() != 3, c.z80Replaced);
        EXPECT_EQ(w.host.text(kStatusLine), c.status);
    }
}

TEST(BrowserExport, AFileThatCannotBeCreatedIsToldAndEndsTheBrowser) {
    ExportWorld w;
    w.host.SetText(kStatusLine, "Trinfo");
    // The first file to be created is first.tap, and its refusal ends the export: there is one
    // box, and snap.z80 is not asked about. Unlike a failed write, this also closes the volume and
    // the browser.
    w.storage.refuseCreate = true;
    w.host.Press(kSaveSel);
    EXPECT_EQ(w.host.endResult, 1);
    EXPECT_FALSE(w.browser.OpenedVolume());
    // Not without a word: the file's name, in a warning box owned by the browser.
    ASSERT_EQ(w.host.boxes.size(), 1u);
    // rfind with position 0 tests for a prefix, leaving the wording after the file name open.
    EXPECT_EQ(w.host.boxes[0].text.rfind("cannot create first.tap", 0), 0u) << w.host.boxes[0].text;
    EXPECT_EQ(w.host.boxes[0].icon, MbIcon::Warning);
    EXPECT_EQ(w.host.text(kStatusLine), "Trinfo");
}

TEST(BrowserExport, NamesWindowsCannotCreateAreMadeSafe) {
    test::FilesWorld w;
    w.builder.AddFile(0, "a?b", 3, Bytes(10, 1));
    w.builder.AddFile(0, "con", 3, Bytes(10, 2));
    w.builder.AddFile(0, "x<y>|z*", 3, Bytes(10, 3));
    w.Open();
    Browser browser(*w.state, w.services);
    HeadlessHost host(&browser);
    host.Init();
    for (int k = 0; k < 3; ++k) w.state->Browser.Selection[k] = {k, 0};
    w.state->Browser.SelectionCount = 3;
    // As plain files the three get their names from the volume, with no save dialog in between.
    host.SetChecked(kSaveBin, true);
    host.Press(kSaveSel);
    EXPECT_EQ(host.text(kStatusLine).rfind("0 TAP, 3 Z80/bin file saved.", 0), 0u) << host.text(kStatusLine);
    EXPECT_TRUE(w.storage.Exists("a_b.bin"));
    EXPECT_TRUE(w.storage.Exists("_con.bin"));
    // Replacement goes character by character, so the neighbours > and | give two underscores. The
    // reserved device name "con" has no bad character and gets an underscore in front instead.
    EXPECT_TRUE(w.storage.Exists("x_y__z_.bin"));
}

TEST(BrowserExport, AWriteThatFailsIsReported) {
    ExportWorld w;
    // Counted from the calls already made, because setting up the world has used the storage too.
    // A change in how often the export reads the catalogue moves the fault to another step, and
    // this number must follow.
    w.storage.faults.failAt = w.storage.faults.calls + 5;   // two catalogue reads for the save dialog, catalogue, data, then the TAP write
    w.host.Press(kSaveSel);
    // The snapshot is not saved either: the failed tape write stops the export, but the browser
    // stays open.
    EXPECT_EQ(w.host.text(kStatusLine), "0 TAP, 0 Z80/bin file saved. Folder: .");
    ASSERT_EQ(w.host.boxes.size(), 1u);
    EXPECT_EQ(w.host.boxes[0].text, "Write to PC file failed.");
    EXPECT_FALSE(w.host.endResult);
}

}  // namespace
}  // namespace zxft
