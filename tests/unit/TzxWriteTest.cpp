#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Bytes.h"
#include "common/Letters.h"
#include "tests/support/FilesFixture.h"
#include "zonari/Catalogue.h"
#include "zonari/Export.h"
#include "zonari/Import.h"
#include "zonari/Tzx.h"
#include "zonari/TzxWrite.h"

namespace zxft {
namespace {

using test::Bytes;
using test::FilesWorld;
using test::Pattern;

TEST(TzxWrite, HeaderAndStandardSpeedLead) {
    uint8_t header[kTzxHeaderSize];
    BuildTzxHeader(header);
    EXPECT_EQ(Bytes(header, header + sizeof header),
              (Bytes{'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A, 1, 20}));
    // Id 0x10, a pause of 1000 ms (0x03E8), the TAP block's length.
    uint8_t lead[kTzxDataLeadSize];
    BuildTzxDataLead(19, lead);
    EXPECT_EQ(Bytes(lead, lead + sizeof lead), (Bytes{0x10, 0xE8, 0x03, 19, 0}));
    BuildTzxDataLead(49154, lead);
    EXPECT_EQ(Bytes(lead, lead + sizeof lead), (Bytes{0x10, 0xE8, 0x03, 0x02, 0xC0}));
}

TEST(TzxWrite, TextBlockIsPrintableAsciiOfAtMost255Bytes) {
    EXPECT_EQ(TzxTextBlock("zxft"), (Bytes{0x30, 4, 'z', 'x', 'f', 't'}));
    // A name in UTF-8 or with control codes stays one byte for one byte.
    EXPECT_EQ(TzxTextBlock("a\x01\xC3\xA9\x7F"), (Bytes{0x30, 5, 'a', '?', '?', '?', '?'}));
    const Bytes cut = TzxTextBlock(std::string(300, 'x'));
    ASSERT_EQ(cut.size(), 2u + 255);
    EXPECT_EQ(cut[1], 255);
    EXPECT_EQ(TzxTextBlock(""), (Bytes{0x30, 0}));
}

TEST(TzxWrite, DescriptionNamesTheVolumeAndEveryZonari) {
    EXPECT_EQ(TzxDescription("card.hdf", {17}), "zxft: card.hdf, zonari R");
    EXPECT_EQ(TzxDescription("card.hdf", {17, 0, 27}), "zxft: card.hdf, zonaris R, A, 1");
    // A name too long for the block loses its front, never a zonari.
    std::vector<int> all;
    for (int z = 0; z < kZonariCount; ++z) all.push_back(z);
    const std::string name = std::string(400, 'n') + "tail.hdf";
    for (const auto& zonaris : {std::vector<int>{3}, all}) {
        const std::string d = TzxDescription(name, zonaris);
        EXPECT_EQ(d.size(), kTzxLongestText);
        EXPECT_EQ(d.rfind("zxft: ...n", 0), 0u) << d;
        const std::string end = zonaris.size() == 1 ? "tail.hdf, zonari D" : "tail.hdf, zonaris A, B, C";
        EXPECT_NE(d.find(end), std::string::npos) << d;
        const std::string last = zonaris.size() == 1 ? ", zonari D" : ", Z, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9";
        EXPECT_EQ(d.substr(d.size() - last.size()), last) << d;
    }
}

// The blocks of a TZX of ours back in TAP form: every block after the text
// block must be standard speed data with the pause of 1000 ms.
Bytes TapOfTzx(const Bytes& tzx, std::string& text) {
    EXPECT_GE(tzx.size(), kTzxHeaderSize + 2);
    if (tzx.size() < kTzxHeaderSize + 2) return {};
    EXPECT_EQ(tzx[kTzxHeaderSize], 0x30);
    const std::size_t n = tzx[kTzxHeaderSize + 1];
    text.assign(tzx.begin() + kTzxHeaderSize + 2, tzx.begin() + kTzxHeaderSize + 2 + n);
    Bytes tap;
    for (std::size_t at = kTzxHeaderSize + 2 + n; at < tzx.size();) {
        EXPECT_LE(at + 5, tzx.size());
        if (at + 5 > tzx.size()) break;
        EXPECT_EQ(tzx[at], 0x10) << "block at " << at;
        EXPECT_EQ(GetLe16(&tzx[at + 1]), 1000) << "block at " << at;
        const std::size_t length = GetLe16(&tzx[at + 3]);
        EXPECT_LE(at + 5 + length, tzx.size());
        if (at + 5 + length > tzx.size()) break;
        tap.insert(tap.end(), tzx.begin() + at + 3, tzx.begin() + at + 5 + length);
        at += 5 + length;
    }
    return tap;
}

// Tape files of two zonaris around a snapshot and a file too long for a
// tape block: the TZX holds the very blocks of the TAP, named after the
// first tape file, and only the tape files' zonaris are named in it.
TEST(TzxWrite, ExportWritesTheBlocksOfTheTapAsStandardSpeedBlocks) {
    FilesWorld w;
    w.builder.AddFile(0, "alpha", 0, Pattern(100), 10, 100);
    w.builder.AddFile(0, "bravo_longname", 3, Pattern(700, 3), 32768, 0);
    w.builder.AddFile(1, "snap", 3, Bytes(kRamSize, 0x11), 16384, 0, 0xC000, 96);
    w.builder.AddFile(2, "charlie", 3, Pattern(5, 9), 1, 2);
    w.builder.AddFile(3, "huge", 3, Pattern(512), 0, 0, 0, 1);
    w.Open();
    {
        // Length 65535: saved as .bin, no tape block.
        LoadCatalogue(w.volume, w.Geometry(), 3);
        uint8_t* cat = w.volume.CatBuffer.data();
        PutLe16(cat + 512 + cat_entry::Length, 65535);
        WriteVolumeSector(w.volume, ZonariFirstSector(w.Geometry(), TableEntry(w.volume, 3)) + 1,
                          cat + 512);
    }
    const std::vector<SelectionItem> picks = {{0, 3}, {0, 1}, {0, 0}, {1, 0}, {0, 2}};

    const TapeSurvey survey = SurveyTapes(w.volume, w.Geometry(), picks, 4);
    EXPECT_EQ(survey.zonaris, (std::vector<int>{0, 2}));
    EXPECT_EQ(survey.firstName, "alpha");
    EXPECT_EQ(ReadCatHeader(w.volume.CatBuffer.data()).Letter, 'E');   // the shown one again

    const ExportResult tap = ExportPicks(w.volume, w.Geometry(), w.storage, picks, kNoZonari,
                                         "tap", false);
    TapeChoice choice;
    choice.format = TapeFormat::Tzx;
    choice.description = TzxDescription("card.hdf", survey.zonaris);
    const ExportResult tzx = ExportPicks(w.volume, w.Geometry(), w.storage, picks, kNoZonari,
                                         "tzx", false, {}, choice);
    EXPECT_EQ(ExportStatusText(tzx), "1 TZX, 2 Z80/bin file saved. Folder: tzx");
    EXPECT_EQ(tzx.saved, (std::vector<std::string>{"tzx/huge.bin", "tzx/snap.z80", "tzx/alpha.tzx"}));
    EXPECT_EQ(w.storage.Get("tzx/snap.z80")->bytes, w.storage.Get("tap/snap.z80")->bytes);

    const Bytes bytes = w.storage.Get("tzx/alpha.tzx")->bytes;
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + kTzxHeaderSize),
              (Bytes{'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A, 1, 20}));
    std::string text;
    const Bytes back = TapOfTzx(bytes, text);
    EXPECT_EQ(text, "zxft: card.hdf, zonaris A, C");
    const Bytes want = w.storage.Get("tap/alpha.tap")->bytes;
    EXPECT_EQ(back.size(), want.size());
    EXPECT_TRUE(back == want);
    // Six blocks: a header and a data block for each of the three tape files.
    EXPECT_EQ(bytes.size(), want.size() + kTzxHeaderSize + 2 + text.size() + 6 * 3);

    // And the import takes the same files from it as from the TAP.
    FilesWorld fromTap, fromTzx;
    fromTap.Open();
    fromTzx.Open();
    const ImportResult a = test::Import(fromTap, "alpha.tap", want);
    const ImportResult b = test::Import(fromTzx, "alpha.tzx", bytes);
    EXPECT_EQ(a.placed.size(), 3u);
    EXPECT_EQ(b.placed.size(), a.placed.size());
    EXPECT_TRUE(b.passedOver.empty());
    EXPECT_TRUE(fromTzx.storage.Get("vol")->bytes == fromTap.storage.Get("vol")->bytes);
}

}  // namespace
}  // namespace zxft
