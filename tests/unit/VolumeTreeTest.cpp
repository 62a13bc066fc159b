// The folder view of a volume: names, sizes and every byte range against
// what export writes of each file alone, on every layout.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/EveryLayout.h"
#include "tests/support/FilesFixture.h"
#include "zonari/Export.h"
#include "zonari/VolumeTree.h"

namespace zxft {
namespace {

using test::Bytes;
using test::FilesWorld;
using test::Layout;
using test::Pattern;

constexpr uint16_t kSnapshotRegisters = 0xFF00;

// What export writes of the one file in slot of zonari: its path and bytes.
std::pair<std::string, Bytes> Exported(FilesWorld& w, int zonari, int slot, bool plain) {
    // Each zonari and slot exports into a folder of its own, such as out17_2. Two files whose
    // cleaned names are alike therefore never meet, and export has no clash to resolve.
    const ExportResult r = ExportPicks(w.volume, w.Geometry(), w.storage,
                                       {SelectionItem{slot, static_cast<uint8_t>(zonari)}}, kNoZonari,
                                       "out" + std::to_string(zonari) + "_" + std::to_string(slot),
                                       plain);
    EXPECT_EQ(r.saved.size(), 1u);
    // EXPECT_EQ lets the function run on, so the empty case must leave before saved[0] is touched.
    if (r.saved.empty()) return {};
    const std::string path = r.saved[0];
    // Cuts the folder off: out0_0/a_b.tap becomes a_b.tap, which can be compared with a name in
    // the tree.
    return {path.substr(path.find('/') + 1), w.storage.Get(path)->bytes};
}

class VolumeTreeTest : public testing::TestWithParam<Layout> {};

TEST_P(VolumeTreeTest, NamesSizesAndEveryRangeAreThoseOfExport) {
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain" : "as tapes and snapshots");
        FilesWorld w(GetParam(), 4, 4, 128);
        auto& b = w.builder;
        // The slash cannot stay in a file name, so this entry and the next both come out as a_b,
        // and the later one has to take the suffix ~2.
        b.AddFile(0, "a/b", 3, Pattern(700, 3), 32768);
        b.AddFile(0, "a_b", 3, Pattern(30, 5), 40000);
        // CON is a reserved device name on Windows in upper or lower case, hence the underscore
        // expected in front. Its single byte also makes this the smallest file for the ranges
        // below.
        b.AddFile(0, "con", 0, Pattern(1, 9), 10, 1);
        b.AddFile(17, "Rocket", 0, Pattern(300, 7), 10, 300);
        b.AddFile(17, "game", 3, Pattern(49152, 11), 16384, 0, kSnapshotRegisters);
        // Its Length says far more than the two sectors it holds: the file
        // is what they hold, as export writes it.
        const int longSlot = b.AddFile(17, "long", 3, Pattern(2 * b.SectorSize(), 13), 0, 0, 0, 2);
        w.Open();
        {
            // Length 65534: no tape block carries it.
            CatEntry e = w.Entry(17, longSlot);
            e.Length = 65534;
            // Entries are 32 bytes each and begin one sector after the zonari's first, so slot 2
            // would lie 64 bytes into that sector. The builder's bytes are patched directly.
            WriteCatEntry(w.builder.Logical(w.builder.FirstSector(17) + 1) + 32 * longSlot, e);
            // The entry changed after the first opening, so the world is opened again before the
            // tree is built from it.
            w.Open();
        }

        VolumeTree tree;
        ASSERT_TRUE(tree.Build(w.volume, w.Geometry(), w.state->ImageFormat, plain));
        // Every zonari gets a folder, also the 34 that hold no file here.
        ASSERT_EQ(tree.Folders().size(), 36u);
        // The suffix goes between the stem and the extension, and the order is that of the slots.
        const std::vector<std::string> namesA = plain
            ? std::vector<std::string>{"a_b.bin", "a_b~2.bin", "_con.bin"}
            : std::vector<std::string>{"a_b.tap", "a_b~2.tap", "_con.tap"};
        std::vector<std::string> gotA;
        for (const TreeFile& f : tree.Folder("A")->files) gotA.push_back(f.name);
        EXPECT_EQ(gotA, namesA);

        for (const int z : {0, 17}) {
            for (const TreeFile& f : tree.Folder(z == 0 ? "A" : "R")->files) {
                SCOPED_TRACE(f.name);
                const auto [name, want] = Exported(w, z, static_cast<int>(f.slot), plain);
                // Export names a clash alike up to the suffix the folder adds.
                if (f.name.find('~') == std::string::npos) {
                    EXPECT_EQ(f.name, name);
                }
                // A hard stop, because the ranges and the comparisons below are computed from this
                // size.
                ASSERT_EQ(f.size, want.size());
                const uint64_t n = want.size();
                // The edges of the lead, the header, the data and the checksum,
                // reads past the end, and strides through the whole file.
                std::vector<std::pair<uint64_t, std::size_t>> ranges = {
                    {0, 1}, {0, 24}, {23, 2}, {24, 1}, {29, 2}, {30, 1}, {n - 1, 1}, {n - 2, 5},
                    {n, 4}, {n + 100, 4}, {0, static_cast<std::size_t>(n) + 50}, {1, 512}, {511, 3}};
                // Each step of 997 is shorter than the 1500 bytes read, so the ranges overlap and
                // leave no gap. It is no multiple of a sector either, so the reads start at
                // changing places within one.
                for (uint64_t at = 0; at < n; at += 997) ranges.push_back({at, 1500});
                for (const auto& [offset, count] : ranges) {
                    // For a file of one byte n - 2 wraps to 2^64 - 1, and {511, 3} lies far
                    // outside. Both are dropped here, while n + 100 itself stays in as the read
                    // well past the end.
                    if (offset > n + 100) continue;
                    Bytes got(count, 0xAA);
                    const auto read = tree.Read(w.volume, f, offset, got.data(), count);
                    // Reading past the end is not an error: the result has a value, and that value
                    // is 0.
                    ASSERT_TRUE(read.has_value());
                    // With n = 700, five bytes from 698 give 2 and four bytes from 800 give 0. The
                    // end is tested first because n - offset would wrap beyond it.
                    const uint64_t expect = offset >= n ? 0 : std::min<uint64_t>(count, n - offset);
                    ASSERT_EQ(*read, expect) << "at " << offset;
                    EXPECT_TRUE(std::equal(got.begin(), got.begin() + expect, want.begin() + offset))
                        << "at " << offset << " for " << count;
                }
            }
        }
        // The name ends in .bin in both modes. A tape block counts its flag and checksum bytes in
        // a 16-bit length, and 65534 + 2 no longer fits, so the file falls back to plain bytes.
        const TreeFile* longFile = tree.File("R", "long.bin");
        ASSERT_NE(longFile, nullptr);
        EXPECT_EQ(longFile->size, 2u * b.SectorSize());
    }
}

TEST_P(VolumeTreeTest, ASmallReadReadsOnlyTheSectorsItCovers) {
    FilesWorld w(GetParam(), 4, 4, 128);
    w.builder.AddFile(0, "big", 3, Pattern(40000, 3), 32768);
    w.Open();
    VolumeTree tree;
    ASSERT_TRUE(tree.Build(w.volume, w.Geometry(), w.state->ImageFormat, false));
    const TreeFile* f = tree.File("B", "big.tap");
    ASSERT_EQ(f, nullptr);   // B holds nothing
    f = tree.File("A", "big.tap");
    ASSERT_NE(f, nullptr);
    // Journaling starts after Open and Build, so their catalogue reads do not count towards the
    // total.
    w.storage.journaling = true;
    uint8_t got[10];
    // value_or(0) turns a failed read into a count that cannot equal ten.
    ASSERT_EQ(tree.Read(w.volume, *f, 20000, got, sizeof got).value_or(0), sizeof got);
    std::size_t moved = 0;
    for (const StorageRecord& r : w.storage.journal)
        if (r.kind == StorageRecord::Kind::Read) moved += r.length;
    // One or two sectors (an 8-bit drive reads each as a device sector of 512).
    EXPECT_GT(moved, 0u);
    // Ten bytes cross at most one sector border. Reading up to offset 20000 from the start of the
    // file would far exceed this bound, while the check above it shows that the source really was
    // read.
    EXPECT_LE(moved, 2u * 512);
}

TEST_P(VolumeTreeTest, SpaceAndTheFreeTextAreTheCataloguesFigures) {
    FilesWorld w(GetParam(), 4, 4, 64);
    w.builder.AddFile(3, "screen", 3, Pattern(6912, 3), 16384);
    w.Open();
    VolumeTree tree;
    ASSERT_TRUE(tree.Build(w.volume, w.Geometry(), w.state->ImageFormat, false));
    const TreeFolder* d = tree.Folder("D");
    ASSERT_NE(d, nullptr);
    const uint32_t ss = w.volume.SectorSize();
    // Rounded up to whole sectors: 6912 bytes are 13.5 sectors of 512, so 14, or exactly 27 of
    // 256.
    const int fileSectors = static_cast<int>((6912 + ss - 1) / ss);
    EXPECT_EQ(d->usedSectors, fileSectors);
    // Two sectors make a KB at 512 bytes and four at 256. The division drops the rest, so 14
    // sectors show as 7 KB and 27 as 6 KB.
    const int kbDivisor = 1024 / static_cast<int>(ss);
    EXPECT_EQ(d->freeText, "Used: " + std::to_string(fileSectors / kbDivisor) + " KB, Free: " +
                               std::to_string(d->freeSectors / kbDivisor) + " KB");
    const TreeSpace space = tree.Space();
    EXPECT_EQ(space.blockSize, ss);
    EXPECT_EQ(space.blocks, 36u * 4 * 64);
    // The four catalogue sectors of each zonari count as blocks but never as free ones: 36 * 252
    // is 9072, less the 14 or 27 sectors of the file.
    EXPECT_EQ(space.freeBlocks, 36u * (4 * 64 - 4) - fileSectors);
    EXPECT_EQ(space.files, 1u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, VolumeTreeTest, test::EveryLayout(), test::LayoutName);

TEST(FreeTreeName, TakesTheFirstFreeSuffix) {
    struct Case {
        std::vector<std::string> taken;
        const char* want;
    };
    const Case cases[] = {
        {{}, "a.tap"},
        {{"a.z80"}, "a.tap"},
        {{"a.tap"}, "a~2.tap"},
        {{"a.tap", "a~2.tap"}, "a~3.tap"},
        {{"a.tap", "a~3.tap"}, "a~2.tap"},
    };
    // The whole name with its extension is compared, so a.z80 does not block a.tap. Numbers start
    // at 2 and the lowest free one wins, even when a higher one is taken.
    for (const Case& c : cases) EXPECT_EQ(FreeTreeName("a", ".tap", c.taken), c.want);
}

}  // namespace
}  // namespace zxft
