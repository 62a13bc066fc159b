// Where a zonari's catalogue lies, loading it, and the bound of its slots.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/EveryLayout.h"
#include "tests/support/VolumeBuilder.h"
#include "tests/support/VolumeMount.h"
#include "zonari/Catalogue.h"
#include "zonari/Volume.h"
#include "zonari/VolumeOpen.h"

namespace zxft {
namespace {

using test::Layout;
using test::VolumeBuilder;
using test::VolumeMount;

TEST(ZonariFirstSectorTest, CylinderTimesSectorsPerTrackTimesHeads) {
    struct Row {
        uint16_t cylinder;
        uint32_t sectorsPerTrack, heads;
        uint64_t expected;
    };
    const Row rows[] = {
        {0, 32, 8, 0},
        {1, 32, 8, 256},
        {65535, 63, 16, 65535ull * 63 * 16},
        // Past 32 bits: no wrap at the width of the geometry fields.
        {65535, 0xFFFFFFFFu, 1, 65535ull * 0xFFFFFFFFull},
        {7, 0, 16, 0},
        // Past 64 bits: put beyond every medium, not wrapped onto real sectors.
        {65535, 0xFFFFFFFFu, 0xFFFFFFFFu, kUnreachableSector},
        {2, 0x80000000u, 0x80000000u, kUnreachableSector},
    };
    for (const Row& r : rows) {
        AppState s;
        s.SectorsPerTrack = r.sectorsPerTrack;
        s.Heads = r.heads;
        ZonariEntry e;
        e.StartCylinder = r.cylinder;
        EXPECT_EQ(ZonariFirstSector(GeometryOf(s), e), r.expected)
            << r.cylinder << " x " << r.sectorsPerTrack << " x " << r.heads;
    }
    // Adding a file's start to an unreachable zonari must not wrap either.
    Volume v;
    EXPECT_EQ(VolumeBytePosition(v, kUnreachableSector + 65535 + 255), kNoVolumePosition);
}

class CatalogueLayoutTest : public testing::TestWithParam<Layout> {
protected:
    AppState& s() { return *mount.state; }
    Volume& v() { return mount.volume; }
    VolumeMount mount;
};

TEST_P(CatalogueLayoutTest, LoadsTheTablesCatSectorsFromTheZonarisFirstSector) {
    VolumeBuilder b(GetParam(), 64, 2, 4);
    b.AddZonari(0, 1, 3, 24);
    b.AddZonari(35, 5, 2, 16);
    const uint32_t ss = b.SectorSize();
    for (uint32_t i = 0; i < ss / 32; ++i)  // every slot of the entry sector of zonari 9
        b.AddFile(35, "f" + std::to_string(i), 3, {1, 2, 3});
    // A marker just behind 9's catalogue, which must not be loaded.
    b.Logical(b.FirstSector(35) + 2)[0] = 0x5A;
    mount.Mount(b);
    ASSERT_TRUE(OpenVolume(v(), s(), mount.services));
    std::fill(v().CatBuffer.begin(), v().CatBuffer.end(), 0xAA);
    ASSERT_TRUE(LoadCatalogue(v(), GeometryOf(s()), 35));
    const uint8_t* want = b.Logical(b.FirstSector(35));
    EXPECT_EQ(std::memcmp(v().CatBuffer.data(), want, 2 * ss), 0);
    EXPECT_EQ(v().CatBuffer[2 * ss], 0xAA);
    EXPECT_EQ(CatalogueBytes(v(), 35), 2 * ss);
    const CatHeader h = ReadCatHeader(v().CatBuffer.data());
    EXPECT_EQ(h.Letter, '9');
    EXPECT_EQ(h.StartCylinder, 5);
    EXPECT_EQ(h.NextFree, 2 + ss / 32);

    // Another geometry moves every zonari at once: cylinder 5 is now sector 5 x 4.
    s().Heads = 1;
    ASSERT_TRUE(LoadCatalogue(v(), GeometryOf(s()), 35));
    EXPECT_EQ(std::memcmp(v().CatBuffer.data(), b.Logical(20), ss), 0);
}

TEST_P(CatalogueLayoutTest, LargestCatalogueFillsTheBufferExactly) {
    VolumeBuilder b(GetParam(), 300, 1, 1);
    b.AddZonari(0, 1, 255, 300);
    mount.Mount(b);
    ASSERT_TRUE(OpenVolume(v(), s(), mount.services));
    ASSERT_TRUE(LoadCatalogue(v(), GeometryOf(s()), 0));
    EXPECT_EQ(CatalogueBytes(v(), 0), 255 * b.SectorSize());
    EXPECT_LE(CatalogueBytes(v(), 0), v().CatBuffer.size());
}

TEST_P(CatalogueLayoutTest, ZonariBeyondTheEndLeavesNoBytesOfTheCatalogueBefore) {
    VolumeBuilder b(GetParam(), 16, 1, 4);
    b.AddZonari(0, 1, 2, 8);
    b.AddFile(0, "screen", 3, std::vector<uint8_t>(100, 7), 16384);
    // Zonari B's entry points far past the end of the source.
    ZonariEntry e;
    e.Letter = 'B';
    e.StartCylinder = 1000;
    e.CatSectors = 4;
    e.SizeSectors = 64;
    WriteZonariEntry(b.Logical(0), b.EntrySize(), 1, e);
    mount.Mount(b);
    ASSERT_TRUE(OpenVolume(v(), s(), mount.services));
    ASSERT_TRUE(LoadCatalogue(v(), GeometryOf(s()), 0));
    EXPECT_FALSE(LoadCatalogue(v(), GeometryOf(s()), 1));
    for (uint32_t i = 0; i < 4 * b.SectorSize(); ++i)
        ASSERT_EQ(v().CatBuffer[i], 0) << "byte " << i << " of A's catalogue is left";
    EXPECT_EQ(CatalogueBytes(v(), 1), 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, CatalogueLayoutTest, test::EveryLayout(), test::LayoutName);

// The slot bound takes the smaller of the table's and the header's
// CatSectors: the table says how much was read, the header how much is
// catalogue; neither alone may let a slot reach past the other.
TEST(CatalogueBytesTest, SmallerOfTableAndHeader) {
    struct Row {
        uint8_t table, header;
        uint32_t sectorSize, expected;
    };
    const Row rows[] = {
        {4, 4, 512, 2048}, {4, 2, 512, 1024}, {2, 4, 512, 1024}, {4, 0, 512, 0},
        {255, 255, 512, 255 * 512}, {255, 255, 256, 255 * 256}, {1, 1, 256, 256},
    };
    for (const Row& r : rows) {
        VolumeBuilder b(r.sectorSize == 256 ? Layout::Hdf256 : Layout::Raw, 300, 1, 1);
        b.AddZonari(0, 1, r.table, 300);
        CatHeader h = b.Header(0);
        h.CatSectors = r.header;
        b.SetHeader(0, h);
        VolumeMount m;
        m.Mount(b);
        ASSERT_TRUE(OpenVolume(m.volume, *m.state, m.services));
        LoadCatalogue(m.volume, GeometryOf(*m.state), 0);
        EXPECT_EQ(CatalogueBytes(m.volume, 0), r.expected)
            << int(r.table) << "/" << int(r.header) << " of " << r.sectorSize;
    }
}

TEST(CatalogueBytesTest, TableWithNoCatalogueSectorShowsAZeroHeader) {
    VolumeBuilder b(Layout::Raw, 64, 1, 4);
    b.AddZonari(0, 1, 2, 16);
    b.AddFile(0, "prog", 0, {1, 2, 3}, 10);
    b.AddZonari(1, 5, 2, 16);
    ZonariEntry e = ReadZonariEntry(b.Logical(0), 12, 1);
    e.CatSectors = 0;
    WriteZonariEntry(b.Logical(0), 12, 1, e);
    VolumeMount m;
    m.Mount(b);
    AppState& s = *m.state;
    ASSERT_TRUE(OpenVolume(m.volume, s, m.services));
    ASSERT_TRUE(LoadCatalogue(m.volume, GeometryOf(s), 0));
    EXPECT_FALSE(LoadCatalogue(m.volume, GeometryOf(s), 1));
    EXPECT_EQ(CatalogueBytes(m.volume, 1), 0u);
    const CatHeader h = ReadCatHeader(m.volume.CatBuffer.data());
    EXPECT_EQ(h.NextFree, 0);
    EXPECT_EQ(h.SizeSectors, 0);
    EXPECT_EQ(h.CatSectors, 0);
}

}  // namespace
}  // namespace zxft
