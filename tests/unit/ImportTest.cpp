#include <gtest/gtest.h>

#include <string>

#include "common/Bytes.h"
#include "outcomes/Outcomes.h"
#include "tests/support/FilesFixture.h"
#include "zonari/Catalogue.h"
#include "zonari/Import.h"
#include "zonari/ZonariBounds.h"
#include "zonari/VolumeFormat.h"
#include "zonari/Z80Snapshot.h"

namespace zxft {
namespace {

using test::Bytes;
using test::Cat;
using test::FilesWorld;
using test::Import;
using test::Pad;
using test::Pattern;
using test::TapBlock;
using test::TapHeader;

constexpr int kH = 7, kJ = 9, kR = 17, kZ9 = 35;

std::string Name(const CatEntry& e) { return std::string(e.Name.begin(), e.Name.end()); }

TEST(Import, BaseNameAndKind) {
    const std::pair<std::string, std::string> names[] = {
        {"game.tap", "game"}, {"averyverylongname.tap", "averyveryl" "o"}, {"abcd", ""},
        {"abcde", "a"}, {"x.z80", "x"}, {"", ""}};
    for (const auto& [in, want] : names) EXPECT_EQ(BaseName(in), Pad(want)) << in;

    const std::pair<std::string, ImportKind> kinds[] = {
        {"a.z80", ImportKind::Z80}, {"a.SNA", ImportKind::Sna}, {"a.bin", ImportKind::Bin},
        {"x.dat", ImportKind::Bin}, {"a.TAP", ImportKind::Tap}, {"a.scr", ImportKind::Scr},
        {"abc", ImportKind::None}, {"x.doc", ImportKind::None}, {"tap", ImportKind::Tap}};
    for (const auto& [in, want] : kinds) EXPECT_EQ(ImportKindOf(in), want) << in;
}

TEST(Import, ScreenAndPlainFiles) {
    FilesWorld w;
    const Bytes scr = Pattern(6912);
    ImportResult r = Import(w, "_intro.scr", scr);
    ASSERT_EQ(r.stored, std::vector<std::string>{Pad("9intro")});
    CatEntry e = w.Entry(kZ9, 0);
    EXPECT_EQ(e.Type, 3);
    EXPECT_EQ(e.Length, 6912);
    EXPECT_EQ(e.Param1, 16384);
    EXPECT_EQ(e.FileSectors, 14);
    EXPECT_EQ(e.FileStart, 4);
    const Bytes data = w.Sectors(kZ9, 4, 14);
    EXPECT_TRUE(std::equal(scr.begin(), scr.end(), data.begin()));
    EXPECT_TRUE(std::all_of(data.begin() + 6912, data.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(w.Header(kZ9).NextFree, 18);

    EXPECT_EQ(Import(w, "bad.scr", Pattern(6911)).refusal, Msg::IncorrectScr);

    r = Import(w, "jumper.bin", Pattern(49152));
    ASSERT_EQ(r.stored, std::vector<std::string>{Pad("jumper")});   // lower-case j stays
    e = w.Entry(kJ, 0);
    EXPECT_EQ(e.FileSectors, 96);
    EXPECT_EQ(e.Param1, 25000);
    EXPECT_EQ(e.Length, 49152);
    EXPECT_EQ(Import(w, "jumbo.bin", Pattern(49153)).refusal, Msg::TooLongFile);

    r = Import(w, "jempty.bin", {});
    ASSERT_EQ(r.stored.size(), 1u);
    e = w.Entry(kJ, 1);
    EXPECT_EQ(e.Length, 0);
    EXPECT_EQ(e.FileSectors, 0);
    EXPECT_EQ(w.Header(kJ).NextFree, 100);   // unmoved by the empty file

    // Bytes behind a short file's data are zero, not the screen imported before.
    Import(w, "jtail.bin", Pattern(10));
    const Bytes tail = w.Sectors(kJ, 100, 1);
    EXPECT_TRUE(std::all_of(tail.begin() + 10, tail.end(), [](uint8_t b) { return b == 0; }));

    EXPECT_EQ(ImportOneFile(w.volume, w.Geometry(), w.state->Names, w.storage, "pc/none.bin", "none.bin").refusal,
              Msg::FileLoadError);
    r = Import(w, "x.doc", Pattern(10));
    EXPECT_TRUE(r.stored.empty());
    EXPECT_FALSE(r.refusal);
}

TEST(Import, NamesWithUnprintableBytes) {
    FilesWorld w;
    const ImportResult r = Import(w, std::string("a\x01\xC3z.bin"), Pattern(3));
    ASSERT_EQ(r.stored, std::vector<std::string>{Pad("a??z")});
}

TEST(Import, SpaceSlotsAndClash) {
    FilesWorld w;
    // Zonari J: 256 sectors, 4 of catalogue; a file of 252 sectors fills it exactly.
    CatHeader h = w.builder.Header(kJ);
    h.NextFree = 256 - 96;
    w.builder.SetHeader(kJ, h);
    w.Open();
    EXPECT_EQ(Import(w, "jfit.bin", Pattern(49152)).stored.size(), 1u);    // equal is accepted
    EXPECT_EQ(Import(w, "jmore.bin", Pattern(1)).refusal, Msg::NoPlaceInZonari);
    // Space is tested before the name: a taken name in a full zonari is "no place".
    EXPECT_EQ(Import(w, "jfit.bin", Pattern(1)).refusal, Msg::NoPlaceInZonari);

    EXPECT_EQ(Import(w, "same.bin", Pattern(5)).stored.size(), 1u);
    const Bytes before = w.VolumeBytes();
    const ImportResult r = Import(w, "same.bin", Pattern(5));
    EXPECT_EQ(r.refusal, Msg::NameExists);
    EXPECT_EQ(r.existingName, Pad("same"));
    EXPECT_EQ(ImportOutcome(*w.state, r, "pc/same.bin").status, Pad("same"));
    EXPECT_EQ(w.VolumeBytes(), before);   // a refused file writes nothing
}

// Bytes that an old program left in the slot behind the end of the list
// must not become a listed file when the import fills the slot before
// them: on the same catalogue sector as the new entry and on the next one.
TEST(Import, LeftoverSlotBehindTheNewEntryIsCleared) {
    struct Case {
        test::Layout layout;
        int filesBefore;   // the new entry's slot
    };
    const Case cases[] = {{test::Layout::Raw, 0}, {test::Layout::Raw, 15},
                          {test::Layout::Hdf256, 3}, {test::Layout::Hdf256, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "layout " << static_cast<int>(c.layout) << " slot "
                                          << c.filesBefore);
        FilesWorld w(c.layout);
        for (int i = 0; i < c.filesBefore; ++i)
            w.builder.AddFile(kH, "h" + std::to_string(i), 3, Pattern(10));
        const uint32_t ss = w.builder.SectorSize();
        const uint64_t behind = ss + 32ull * (c.filesBefore + 1);
        uint8_t* slot = w.builder.Logical(w.builder.FirstSector(kH) + behind / ss) + behind % ss;
        // A stale entry reaching far past NextFree, as erased entries of old
        // programs still read.
        WriteCatEntry(slot, CatEntry{3, test::PaddedName("hstale"), 900, 0, 0, 200, 50, 0});
        w.Open();
        ASSERT_EQ(Import(w, "hnew.bin", Pattern(700)).stored.size(), 1u);
        EXPECT_EQ(Name(w.Entry(kH, c.filesBefore)), Pad("hnew"));
        EXPECT_EQ(w.Entry(kH, c.filesBefore + 1).Name[0], 0);
        ASSERT_TRUE(LoadCatalogue(w.volume, w.Geometry(), kH));
        EXPECT_EQ(CatalogueFault(w.volume, kH), std::nullopt);
        EXPECT_EQ(LoadedSlots(w.volume, kH).Used(), static_cast<uint32_t>(c.filesBefore + 1));
    }
}

TEST(Import, CatalogueWithoutSlotsAndFullCatalogue) {
    FilesWorld one(test::Layout::Raw, 4, 1);
    EXPECT_EQ(Import(one, "a.bin", Pattern(5)).refusal, Msg::NoPlaceInCat);

    FilesWorld w(test::Layout::Raw, 4, 2);   // 16 slots
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(Import(w, "b" + std::to_string(i) + ".bin", {}).stored.size(), 1u) << i;
    EXPECT_EQ(Import(w, "b16.bin", {}).refusal, Msg::NoPlaceInCat);
}

TEST(Import, TapeFilesAndHeaderlessBlocks) {
    FilesWorld w;
    const Bytes prog = Pattern(100, 5);
    const Bytes code = Pattern(600, 9);
    const Bytes tape = Cat({TapHeader(0, "Rocket", 100, 10, 100), TapBlock(0xFF, prog),
                            TapHeader(3, "Rcode", 600, 32768, 0), TapBlock(0xFF, code),
                            TapBlock(0xFF, Pattern(40)), TapBlock(0x44, Pattern(17)),
                            TapBlock(0xFF, {})});
    const ImportResult r = Import(w, "stars.tap", tape);
    ASSERT_FALSE(r.refusal);
    ASSERT_EQ(r.stored, (std::vector<std::string>{Pad("Rocket"), Pad("Rcode"), Pad("hl1stars"),
                                                  Pad("hl2stars"), Pad("hl3stars")}));
    CatEntry e = w.Entry(kR, 0);
    EXPECT_EQ(e.Type, 0);
    EXPECT_EQ(e.Length, 100);
    EXPECT_EQ(e.Param1, 10);
    EXPECT_EQ(e.Param2, 100);
    EXPECT_EQ(e.FileSectors, 1);
    Bytes data = w.Sectors(kR, e.FileStart, 1);
    EXPECT_TRUE(std::equal(prog.begin(), prog.end(), data.begin()));
    EXPECT_EQ(data[100], 0x80);   // behind a program
    EXPECT_EQ(data[101], 0);
    e = w.Entry(kR, 1);
    EXPECT_EQ(e.FileSectors, 2);
    data = w.Sectors(kR, e.FileStart, 2);
    EXPECT_TRUE(std::equal(code.begin(), code.end(), data.begin()));
    EXPECT_EQ(data[600], 0);      // no 0x80 behind code

    e = w.Entry(kH, 0);
    EXPECT_EQ(e.Length, 40);
    EXPECT_EQ(e.Param1, 16384);
    e = w.Entry(kH, 1);             // 19-byte block, flag not 0
    EXPECT_EQ(e.Length, 17);
    EXPECT_EQ(e.Param1, 32768);
    EXPECT_EQ(e.FileSectors, 1);
    data = w.Sectors(kH, e.FileStart, 1);
    const Bytes seventeen = Pattern(17);
    EXPECT_TRUE(std::equal(seventeen.begin(), seventeen.end(), data.begin()));
    e = w.Entry(kH, 2);             // block of length 2: no data at all
    EXPECT_EQ(e.Length, 0);
    EXPECT_EQ(e.FileSectors, 0);

    // The counter goes on in the next import.
    EXPECT_EQ(Import(w, "x.tap", TapBlock(0xFF, Pattern(3))).stored,
              std::vector<std::string>{Pad("hl4x")});
}

TEST(Import, ProgramFillingItsSectorHasNoRoomForTheMark) {
    FilesWorld w;
    const Bytes prog = Pattern(512);
    Import(w, "p.tap", Cat({TapHeader(0, "prog", 512, 0, 512), TapBlock(0xFF, prog),
                            TapBlock(0xFF, Pattern(3, 77))}));
    const CatEntry e = w.Entry(15, 0);
    EXPECT_EQ(e.FileSectors, 1);
    // The next file starts right behind; the 0x80 was not written into it.
    EXPECT_EQ(w.Sectors(15, e.FileStart + 1, 1)[0], 0);
}

TEST(Import, FaultyTapes) {
    const Bytes good = Cat({TapHeader(3, "good", 3, 0, 0), TapBlock(0xFF, Pattern(3))});
    Bytes big = TapBlock(0xFF, Pattern(49153));   // block length 49155
    Bytes bigAfterHeader = Cat({TapHeader(3, "gbig", 49153, 0, 0), big});
    const struct Case {
        const char* what;
        Bytes tape;
        Msg want;
        std::size_t storedBefore;
    } cases[] = {
        {"empty file", {}, Msg::FaultyTap, 0},
        {"length 0", Cat({good, {0, 0}}), Msg::FaultyTap, 1},
        {"length 1", Cat({good, {1, 0, 0xFF}}), Msg::FaultyTap, 1},
        {"ends inside a length", Cat({good, {5}}), Msg::FaultyTap, 1},
        {"ends inside a block", Cat({good, {9, 0, 0xFF, 1}}), Msg::FaultyTap, 1},
        {"header as the last block", Cat({good, TapHeader(3, "gend", 3, 0, 0)}), Msg::FaultyTap, 1},
        {"header, then length 1", Cat({TapHeader(3, "g1", 3, 0, 0), {1, 0, 0xFF}}), Msg::FaultyTap, 0},
        {"header, then length 0", Cat({TapHeader(3, "g0", 3, 0, 0), {0, 0}}), Msg::FaultyTap, 0},
        {"header, then a cut block", Cat({TapHeader(3, "gc", 3, 0, 0), {5, 0, 0xFF}}), Msg::FaultyTap, 0},
        {"block too long", Cat({good, big}), Msg::InvalidTape, 1},
        {"block after a header too long", bigAfterHeader, Msg::InvalidTape, 0},
    };
    for (const Case& c : cases) {
        FilesWorld w;
        const ImportResult r = Import(w, "g.tap", c.tape);
        EXPECT_EQ(r.refusal, c.want) << c.what;
        EXPECT_EQ(r.stored.size(), c.storedBefore) << c.what;
    }
}

// A tape refused part way tells how far it got, in blocks of the tape: a
// header and its data are two, a headerless block one.
TEST(Import, APartlyStoredTapeSaysWhereItStopped) {
    const Bytes file = Cat({TapHeader(3, "good", 3, 0, 0), TapBlock(0xFF, Pattern(3))});
    const Bytes lone = TapBlock(0xFF, Pattern(5));
    const struct Case {
        const char* what;
        Bytes tape;
        uint32_t stored, refusedAt, blocks;
    } cases[] = {
        {"a lone block, then length 0, then one more", Cat({lone, {0, 0}, lone}), 1, 2, 3},
        {"a file, then a cut block", Cat({file, {9, 0, 0xFF, 1}}), 2, 3, 3},
        {"a file, a lone block, then a header alone", Cat({file, lone, TapHeader(3, "x", 3, 0, 0)}),
         3, 4, 4},
        {"refused at its first block", Cat({{0, 0}, lone}), 0, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FilesWorld w;
        const ImportResult r = Import(w, "g.tap", c.tape);
        ASSERT_EQ(r.refusal, Msg::FaultyTap);
        EXPECT_EQ(r.blocksStored, c.stored);
        EXPECT_EQ(r.refusedBlock, c.refusedAt);
        EXPECT_EQ(r.tapeBlocks, c.blocks);
    }
}

TEST(Import, RenameOnceIntoTheRenamePrefixZonari) {
    FilesWorld w;
    const Bytes tape = Cat({TapHeader(3, "Rocket", 3, 0, 0), TapBlock(0xFF, Pattern(3))});
    ASSERT_EQ(Import(w, "ship.tap", tape).stored.size(), 1u);
    w.state->Names.RenamePrefix = "Je";
    ImportResult r = Import(w, "ship.tap", tape);
    ASSERT_EQ(r.stored, std::vector<std::string>{Pad("Je1ship")});
    EXPECT_EQ(Name(w.Entry(kJ, 0)), Pad("Je1ship"));
    // A new counter value each time, so the second rename is free too.
    EXPECT_EQ(Import(w, "ship.tap", tape).stored, std::vector<std::string>{Pad("Je2ship")});
    // With the counter back on a taken name, the one rename is used up.
    w.state->Names.RenameCounter = 0;
    r = Import(w, "ship.tap", tape);
    EXPECT_EQ(r.refusal, Msg::NameExists);
    EXPECT_EQ(r.existingName, Pad("Je1ship"));
    // Plain files are never renamed.
    Import(w, "same.bin", Pattern(2));
    EXPECT_EQ(Import(w, "same.bin", Pattern(2)).refusal, Msg::NameExists);
}

TEST(Import, HeaderlessCounterWraps) {
    FilesWorld w(test::Layout::Raw, 4, 4);
    w.state->Names.HeaderlessCounter = 254;
    w.state->Names.HeaderlessPrefix = "";
    const Bytes tape = Cat({TapBlock(0xFF, {1}), TapBlock(0xFF, {2}), TapBlock(0xFF, {3})});
    EXPECT_EQ(Import(w, "s.tap", tape).stored,
              (std::vector<std::string>{Pad("255s"), Pad("0s"), Pad("1s")}));
}

TEST(Import, EightBitVolume) {
    FilesWorld w(test::Layout::EightBitDrive, 4, 4);
    // A tape header whose Length needs 256 sectors of 256 bytes cannot be stored.
    const ImportResult r =
        Import(w, "t.tap", Cat({TapHeader(3, "long", 65535, 0, 0), TapBlock(0xFF, Pattern(5))}));
    EXPECT_EQ(r.refusal, Msg::TapeTooLongFor8Bit);
    EXPECT_TRUE(r.stored.empty());

    ASSERT_EQ(Import(w, "screen.scr", Pattern(6912)).stored.size(), 1u);
    const CatEntry e = w.Entry(18, 0);
    EXPECT_EQ(e.FileSectors, 27);
    // On the drive the data sits in the even bytes of each device sector.
    const Bytes dev = w.VolumeBytes();
    const uint64_t first = (1 + 18 * 4) * 64 + e.FileStart;
    EXPECT_EQ(dev[first * 512 + 0], Pattern(6912)[0]);
    EXPECT_EQ(dev[first * 512 + 2], Pattern(6912)[1]);
    EXPECT_EQ(dev[first * 512 + 1], 0);
}

TEST(Import, VolumeFailuresAreReportedAndNothingIsListed) {
    FilesWorld w;
    w.storage.Put("pc/a.bin", Pattern(600));
    // Calls: open + size take none; read of the PC file is 1, catalogue 2, data write 3.
    w.storage.faults.failAt = w.storage.faults.calls + 3;
    ImportResult r = ImportOneFile(w.volume, w.Geometry(), w.state->Names, w.storage, "pc/a.bin", "a.bin");
    EXPECT_EQ(r.refusal, Msg::VolumeWriteFailed);
    EXPECT_TRUE(r.stored.empty());

    FilesWorld v;
    v.storage.Put("pc/b.bin", Pattern(600));
    v.storage.faults.shortAt = v.storage.faults.calls + 2;   // the catalogue read comes short
    r = ImportOneFile(v.volume, v.Geometry(), v.state->Names, v.storage, "pc/b.bin", "b.bin");
    EXPECT_EQ(r.refusal, Msg::VolumeReadFailed);
    EXPECT_TRUE(r.stored.empty());
}

TEST(Import, Snapshots) {
    FilesWorld w;
    Bytes sna(49179, 0);
    PutLe16(&sna[23], 0x8000);
    ImportResult r = Import(w, "game.sna", sna);
    ASSERT_EQ(r.stored, std::vector<std::string>{Pad("game")});
    const CatEntry e = w.Entry(6, 0);
    EXPECT_EQ(e.Type, 3);
    EXPECT_EQ(e.Length, 49152);
    EXPECT_EQ(e.Param1, 16384);
    EXPECT_EQ(e.FileSectors, 96);
    EXPECT_EQ(e.RegisterAddress, 0x8000 - 22);
    EXPECT_EQ(Import(w, "gbad.sna", Bytes(49180)).refusal, Msg::IncorrectSna);
    EXPECT_EQ(Import(w, "glong.z80", Bytes(kZ80MaxFileSize + 1)).refusal, Msg::TooLongZ80);

    // Snapshots of other machines, refused before anything is written.
    const Bytes before = w.VolumeBytes();
    Bytes z128(kZ80MaxFileSize + 1, 0);   // a long version 3 file of a 128K
    z128[30] = 54;
    z128[34] = 4;
    Bytes z128short(40000, 0);            // and one short enough to be read
    z128short[30] = 54;
    z128short[34] = 4;
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, Bytes>>{
             {"g128.sna", Bytes(131103)}, {"g128p.sna", Bytes(147487)}, {"g128.z80", z128},
             {"g128s.z80", z128short}})
        EXPECT_EQ(Import(w, name, bytes).refusal, Msg::Only48K) << name;
    EXPECT_EQ(w.VolumeBytes(), before);
}

}  // namespace
}  // namespace zxft
