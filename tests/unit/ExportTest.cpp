#include <gtest/gtest.h>

#include "common/Bytes.h"
#include "tests/support/FilesFixture.h"
#include "outcomes/Outcomes.h"
#include "zonari/Export.h"
#include "zonari/Tap.h"
#include "zonari/Catalogue.h"
#include "zonari/Volume.h"
#include "zonari/VolumeFormat.h"

namespace zxft {
namespace {

using test::Bytes;
using test::FilesWorld;
using test::Pattern;

void Select(FilesWorld& w, std::initializer_list<SelectionItem> items) {
    int n = 0;
    for (const SelectionItem& i : items) w.state->Browser.Selection[n++] = i;
    w.state->Browser.SelectionCount = n;
}

Bytes File(FilesWorld& w, const std::string& path) {
    auto f = w.storage.Get(path);
    return f ? f->bytes : Bytes{};
}

TEST(Export, EmptySelection) {
    FilesWorld w;
    Select(w, {});
    const ExportResult r = ExportSelection(w.volume, *w.state, w.storage, "out", false);
    EXPECT_EQ(ExportStatusText(r), "0 TAP, 0 Z80/bin file saved. Folder: out");
    EXPECT_TRUE(r.saved.empty());
}

TEST(Export, AnExistingPcFileIsReplacedOnlyWhenTheAnswerSaysSo) {
    const Bytes old = {'o', 'l', 'd'};
    const char* files[] = {"out/one.z80", "out/two.z80", "out/tape.tap"};
    struct Case {
        const char* name;
        bool noAsk;
        std::vector<ReplaceAnswer> answers;   // in the order asked
        std::vector<bool> replaced;           // one.z80, two.z80, tape.tap
        const char* status;
    };
    const Case cases[] = {
        {"no one to ask", true, {}, {false, false, false},
         "0 TAP, 0 Z80/bin file saved, 3 not replaced. Folder: out"},
        {"skip each", false, {ReplaceAnswer::Skip, ReplaceAnswer::Skip, ReplaceAnswer::Skip},
         {false, false, false}, "0 TAP, 0 Z80/bin file saved, 3 not replaced. Folder: out"},
        {"replace one, skip the rest", false,
         {ReplaceAnswer::Replace, ReplaceAnswer::Skip, ReplaceAnswer::Skip}, {true, false, false},
         "0 TAP, 1 Z80/bin file saved, 2 not replaced. Folder: out"},
        {"replace all at the first", false, {ReplaceAnswer::ReplaceAll}, {true, true, true},
         "1 TAP, 2 Z80/bin file saved. Folder: out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilesWorld w;
        w.builder.AddFile(0, "one", 3, Bytes(kRamSize, 0x11), 16384, 0, 0x8000, 96);
        w.builder.AddFile(0, "two", 3, Bytes(kRamSize, 0x22), 16384, 0, 0x8000, 96);
        w.builder.AddFile(1, "tape", 3, Pattern(30), 1, 2);
        w.builder.AddFile(1, "more", 3, Pattern(40), 1, 2);
        w.Open();
        for (const char* f : files) w.storage.Put(f, old);
        Select(w, {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
        std::vector<std::string> asked;
        const AskReplace ask = [&](const std::string& path) {
            asked.push_back(path);
            return asked.size() <= c.answers.size() ? c.answers[asked.size() - 1]
                                                    : ReplaceAnswer::Skip;
        };
        const ExportResult r =
            ExportSelection(w.volume, *w.state, w.storage, "out", false, c.noAsk ? AskReplace{} : ask);
        // Each existing file is asked about once, until "replace all".
        EXPECT_EQ(asked.size(), c.answers.size());
        for (int i = 0; i < 3; ++i) EXPECT_EQ(File(w, files[i]) != old, c.replaced[i]) << files[i];
        if (c.replaced[2]) {   // both tape files went into the one replaced tape
            EXPECT_EQ(File(w, "out/tape.tap").size(), 2 * 24u + 30 + 1 + 40 + 1);
        }
        EXPECT_EQ(ExportStatusText(r), c.status);
    }
}

TEST(Export, BaseNameOfTheEntry) {
    const std::pair<std::string, std::string> cases[] = {
        {"game", "game"},
        {"Manic Miner", "Manic Miner"},
        {"               ", " "},                       // the search stops at the first character
        {std::string("ab\0cd", 5), "ab"},               // a zero byte ends the name
        {std::string("ab \0cd", 6), "ab "},             // spaces before the zero stay
        {std::string("ab  \0", 5), "ab  "},
        {std::string("\0abc", 4), ""},
        {"fifteen_chars_x", "fifteen_chars_x"},
    };
    for (const auto& [name, want] : cases) {
        CatEntry e;
        e.Name = test::PaddedName(name);
        EXPECT_EQ(ExportBaseName(e), want) << name;
    }
}

TEST(Export, TapeFilesGoIntoOneTapAndSnapshotsIntoZ80) {
    FilesWorld w;
    const Bytes a = Pattern(100), b = Pattern(700, 3), c = Pattern(5, 9);
    w.builder.AddFile(0, "alpha", 0, a, 10, 100);
    w.builder.AddFile(0, "bravo_longname", 3, b, 32768, 0);
    Bytes ram(kRamSize, 0x11);
    const uint16_t reg = 0xC000;
    const uint8_t block[24] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
                               13, 14, 15, 16, 17, 18, 0xFF, 0x3F, 21, 22, 0x00, 0x80};
    std::copy(std::begin(block), std::end(block), ram.begin() + (reg - kRamStart));
    w.builder.AddFile(1, "snap", 3, ram, 16384, 0, reg, 96);
    w.builder.AddFile(2, "charlie", 3, c, 1, 2);
    w.Open();
    Select(w, {{0, 0}, {1, 0}, {0, 1}, {0, 2}});   // (slot, zonari)
    w.state->Browser.CurrentZonari = 5;
    const ExportResult r = ExportSelection(w.volume, *w.state, w.storage, "out/", false);
    EXPECT_EQ(ExportStatusText(r), "1 TAP, 1 Z80/bin file saved. Folder: out/");
    EXPECT_EQ(r.saved, (std::vector<std::string>{"out/snap.z80", "out/alpha.tap"}));

    // Each tape file: its header block and its data block, in picking order.
    auto pair = [](uint8_t type, const std::string& name, const Bytes& d, uint16_t p1, uint16_t p2) {
        return test::Cat({test::TapHeader(type, name, static_cast<uint16_t>(d.size()), p1, p2),
                          test::TapBlock(0xFF, d)});
    };
    const Bytes want = test::Cat({pair(0, "alpha", a, 10, 100), pair(3, "bravo_long", b, 32768, 0),
                                  pair(3, "charlie", c, 1, 2)});
    const Bytes got = File(w, "out/alpha.tap");
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i], want[i]) << "byte " << i;

    const Bytes z80 = File(w, "out/snap.z80");
    ASSERT_EQ(z80.size(), 30u + kRamSize);
    EXPECT_EQ(z80[0], 22);                 // A
    EXPECT_EQ(GetLe16(&z80[6]), 0x8000);   // PC
    EXPECT_EQ(GetLe16(&z80[8]), reg + 24); // SP
    EXPECT_EQ(z80[29], 1);                 // I 0x3F: mode 1
    EXPECT_TRUE(std::equal(ram.begin(), ram.end(), z80.begin() + 30));
    // The catalogue of the shown zonari is loaded again at the end.
    EXPECT_EQ(ReadCatHeader(w.volume.CatBuffer.data()).Letter, 'F');
}

TEST(Export, PlainFilesAndNames) {
    FilesWorld w;
    w.builder.AddFile(0, "snap", 3, Bytes(kRamSize, 0x22), 16384, 0, 0x8000, 96);
    w.builder.AddFile(0, "               ", 3, {1, 2});
    w.builder.AddFile(0, std::string("ab\0cd", 5), 3, {3});
    w.builder.AddFile(0, "../../evil", 3, {4});
    w.builder.AddFile(0, "CON", 3, {5});
    w.builder.AddFile(0, "twice", 3, {6});
    w.Open();
    Select(w, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {5, 0}});
    // The second "twice" finds the first: replacing it is asked for.
    const ExportResult r = ExportSelection(w.volume, *w.state, w.storage, "", true,
                                           [](const std::string&) { return ReplaceAnswer::Replace; });
    EXPECT_EQ(ExportStatusText(r), "0 TAP, 7 Z80/bin file saved. Folder: .");
    EXPECT_EQ(File(w, "snap.bin"), Bytes(kRamSize, 0x22));   // no header with "Save bin."
    EXPECT_EQ(File(w, " .bin"), (Bytes{1, 2}));              // 15 spaces keep one
    EXPECT_EQ(File(w, "ab.bin"), (Bytes{3}));                // a zero byte ends the name
    EXPECT_EQ(File(w, ".._.._evil.bin"), (Bytes{4}));        // stays in the folder
    EXPECT_EQ(File(w, "_CON.bin"), (Bytes{5}));
    EXPECT_EQ(File(w, "twice.bin"), (Bytes{6}));
    EXPECT_FALSE(w.storage.Exists("../../evil.bin"));
}

TEST(Export, CorruptEntriesReadNothingStale) {
    FilesWorld w;
    // Length beyond the file's one sector, and a snapshot whose block lies in ROM.
    w.builder.AddFile(0, "long", 3, Pattern(10), 0, 0, 0, 1);
    w.builder.AddFile(0, "rom", 3, Pattern(10), 0, 0, 0x0100, 1);
    w.builder.AddFile(0, "huge", 3, Pattern(512), 0, 0, 0, 1);
    w.Open();
    LoadCatalogue(w.volume, w.Geometry(), 0);
    uint8_t* cat = w.volume.CatBuffer.data();
    PutLe16(cat + 512 + cat_entry::Length, 600);
    PutLe16(cat + 512 + 64 + cat_entry::Length, 65535);
    WriteVolumeSector(w.volume, ZonariFirstSector(w.Geometry(), TableEntry(w.volume, 0)) + 1,
                      cat + 512);
    std::fill(w.volume.DataBuffer.begin(), w.volume.DataBuffer.end(), 0xEE);   // left from an earlier read
    Select(w, {{0, 0}, {1, 0}, {2, 0}});
    const ExportResult r = ExportSelection(w.volume, *w.state, w.storage, "", false);
    EXPECT_EQ(ExportStatusText(r), "1 TAP, 2 Z80/bin file saved. Folder: .");
    // A Length past the sectors: what they hold is saved, and the rest is
    // told as missing rather than made up.
    const Bytes tap = File(w, "long.tap");
    ASSERT_EQ(tap.size(), 24u + 512 + 1);
    EXPECT_EQ(GetLe16(tap.data() + 14), 512);   // the header's length says what was saved
    EXPECT_EQ(tap[24 + 9], Pattern(10)[9]);
    EXPECT_EQ(tap[24 + 11], 0);   // inside the sector, past the data: zero, not an older read
    const Bytes z80 = File(w, "rom.z80");
    ASSERT_EQ(z80.size(), 30u + kRamSize);
    EXPECT_EQ(z80[0], 0);
    EXPECT_EQ(z80[30 + 600], 0);
    // Length 65535 cannot be a tape block (its length field would wrap): saved as .bin, cut.
    EXPECT_EQ(File(w, "huge.bin"), Pattern(512));
    ASSERT_EQ(r.cut.size(), 2u);
    EXPECT_EQ(r.cut[0].name, "long");
    EXPECT_EQ(r.cut[1].length, 65535u);
    const Outcome o = ExportOutcome(*w.state, r);
    ASSERT_EQ(o.notices.size(), 2u);
    EXPECT_EQ(o.notices[0].text, "zonari A: file long is 600 bytes long but its sectors hold 512: "
                                 "the last 88 bytes are missing");
    EXPECT_TRUE(o.failed);
}

TEST(Export, FailuresStopTheExport) {
    FilesWorld w;
    w.builder.AddFile(0, "one", 3, {1});
    w.builder.AddFile(0, "two", 3, {2});
    w.Open();
    Select(w, {{0, 0}, {1, 0}});
    w.storage.refuseCreate = true;
    ExportResult r = ExportSelection(w.volume, *w.state, w.storage, "", true);
    EXPECT_TRUE(r.createFailed);
    EXPECT_EQ(r.failedPath, "one.bin");
    EXPECT_EQ(r.otherFiles, 0);

    w.storage.refuseCreate = false;
    // Calls: catalogue 1, file data 2, the write of one.bin 3.
    w.storage.faults.failAt = w.storage.faults.calls + 3;
    r = ExportSelection(w.volume, *w.state, w.storage, "", true);
    EXPECT_EQ(r.failure, Msg::PcFileWriteFailed);
    EXPECT_EQ(r.otherFiles, 0);
    EXPECT_TRUE(r.saved.empty());
}

}  // namespace
}  // namespace zxft
