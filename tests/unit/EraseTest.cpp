#include <gtest/gtest.h>

#include "tests/support/LayoutFixture.h"
#include "zonari/Catalogue.h"
#include "zonari/Erase.h"

namespace zxft {
namespace {

using test::Layout;
using test::LayoutRig;
using test::VolumeBuilder;

// Zonari A (3 catalogue sectors) with files f0, f1 and f2; zonari B with a
// full one-sector catalogue. The medium holds the whole of B (sectors 1280
// to 2279), as a drive must.
VolumeBuilder ThreeFiles(Layout layout) {
    VolumeBuilder b(layout, 2304);
    b.AddZonari(0, 1, 3, 1000);
    b.AddZonari(1, 5, 2, 1000);
    for (int i = 0; i < 3; ++i)
        b.AddFile(0, "f" + std::to_string(i), 3, std::vector<uint8_t>(600, uint8_t(0x30 + i)));
    const int slots = static_cast<int>(b.SectorSize() / 32);
    for (int i = 0; i < slots; ++i) b.AddFile(1, "b" + std::to_string(i), 3, {1, 2, 3});
    return b;
}

CatHeader HeaderOnMedium(Volume& v, const AppState& s, int zonari) {
    LoadCatalogue(v, GeometryOf(s), zonari);
    return ReadCatHeader(v.CatBuffer.data());
}

uint8_t SlotNameByte(Volume& v, const AppState& s, int zonari, int slot) {
    LoadCatalogue(v, GeometryOf(s), zonari);
    return v.CatBuffer[v.SectorSize() + 32 * slot + 1];
}

class EraseLayouts : public ::testing::TestWithParam<Layout> {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.OpenBuilt(ThreeFiles(GetParam()), GetParam()));
        fileSectors = static_cast<uint16_t>((600 + rig.volume.SectorSize() - 1) / rig.volume.SectorSize());
    }
    LayoutRig rig;
    uint16_t fileSectors = 0;
};

TEST_P(EraseLayouts, LastFirstErasesBothOtherOrderOnlyTheLast) {
    AppState& s = rig.s;
    Volume& v = rig.volume;
    const auto before = rig.Bytes();
    EXPECT_EQ(EraseCatalogueFile(v, GeometryOf(s), {2, 0}).outcome, EraseOutcome::Erased);
    EXPECT_EQ(EraseCatalogueFile(v, GeometryOf(s), {1, 0}).outcome, EraseOutcome::Erased);
    EXPECT_EQ(HeaderOnMedium(v, s, 0).NextFree, 3 + fileSectors);
    EXPECT_NE(SlotNameByte(v, s, 0, 0), 0);
    EXPECT_EQ(SlotNameByte(v, s, 0, 1), 0);
    EXPECT_EQ(SlotNameByte(v, s, 0, 2), 0);
    // The data of the erased files stays where it was.
    const auto& after = rig.Bytes();
    ASSERT_EQ(after.size(), before.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i];
    EXPECT_LE(changed, 2u * 32 + 4);   // two entries and NextFree, nothing else

    // The other order: f1 is refused with its name, f2 still goes.
    LayoutRig fresh;
    ASSERT_TRUE(fresh.OpenBuilt(ThreeFiles(GetParam()), GetParam()));
    const EraseStep first = EraseCatalogueFile(fresh.volume, GeometryOf(fresh.s), {1, 0});
    EXPECT_EQ(first.outcome, EraseOutcome::NotLast);
    EXPECT_EQ(first.name, "f1             ");
    EXPECT_EQ(EraseCatalogueFile(fresh.volume, GeometryOf(fresh.s), {2, 0}).outcome, EraseOutcome::Erased);
    EXPECT_NE(SlotNameByte(fresh.volume, fresh.s, 0, 1), 0);
}

TEST_P(EraseLayouts, OnlyFileAndLastSlotOfAFullCatalogue) {
    AppState& s = rig.s;
    Volume& v = rig.volume;
    for (int slot = 2; slot >= 0; --slot)
        ASSERT_EQ(EraseCatalogueFile(v, GeometryOf(s), {slot, 0}).outcome, EraseOutcome::Erased) << slot;
    EXPECT_EQ(HeaderOnMedium(v, s, 0).NextFree, 3);   // back to CatSectors: nothing used

    const int last = static_cast<int>(v.SectorSize() / 32) - 1;
    EXPECT_EQ(EraseCatalogueFile(v, GeometryOf(s), {last - 1, 1}).outcome, EraseOutcome::NotLast);
    EXPECT_EQ(EraseCatalogueFile(v, GeometryOf(s), {last, 1}).outcome, EraseOutcome::Erased);
    EXPECT_EQ(SlotNameByte(v, s, 1, last), 0);
}

TEST_P(EraseLayouts, SlotPickedTwiceCountsTwiceAndSubtractsOnce) {
    AppState& s = rig.s;
    Volume& v = rig.volume;
    const uint16_t before = HeaderOnMedium(v, s, 0).NextFree;
    EXPECT_EQ(EraseCatalogueFile(v, GeometryOf(s), {2, 0}).outcome, EraseOutcome::Erased);
    EXPECT_EQ(EraseCatalogueFile(v, GeometryOf(s), {2, 0}).outcome, EraseOutcome::Erased);
    EXPECT_EQ(HeaderOnMedium(v, s, 0).NextFree, before - fileSectors);
}

TEST_P(EraseLayouts, SlotPastTheCatalogueIsLeftAlone) {
    AppState& s = rig.s;
    Volume& v = rig.volume;
    const auto before = rig.Bytes();
    // Slot 40 of a 2-entry-sector catalogue would lie in the zonari's data.
    EXPECT_EQ(EraseCatalogueFile(v, GeometryOf(s), {40, 0}).outcome, EraseOutcome::NotInCatalogue);
    EXPECT_EQ(EraseCatalogueFile(v, GeometryOf(s), {-1, 0}).outcome, EraseOutcome::NotInCatalogue);
    EXPECT_EQ(EraseCatalogueFile(v, GeometryOf(s), {0, 36}).outcome, EraseOutcome::NotInCatalogue);
    EXPECT_EQ(rig.Bytes(), before);
}

TEST_P(EraseLayouts, FileInALaterCatalogueSectorIsClearedInThatSector) {
    // One file more than an entry sector holds: the last lies in relative
    // sector 2, and that sector, not the first entry sector, must be written.
    VolumeBuilder b(GetParam(), 2048);
    b.AddZonari(0, 1, 3, 1000);
    const int perSector = static_cast<int>(b.SectorSize() / 32);
    for (int i = 0; i <= perSector; ++i) b.AddFile(0, "g" + std::to_string(i), 3, {1, 2, 3});
    LayoutRig r;
    ASSERT_TRUE(r.OpenBuilt(b, GetParam()));
    const uint16_t nextFree = HeaderOnMedium(r.volume, r.s, 0).NextFree;
    EXPECT_EQ(EraseCatalogueFile(r.volume, GeometryOf(r.s), {perSector - 1, 0}).outcome, EraseOutcome::NotLast);
    EXPECT_EQ(EraseCatalogueFile(r.volume, GeometryOf(r.s), {perSector, 0}).outcome, EraseOutcome::Erased);
    EXPECT_EQ(SlotNameByte(r.volume, r.s, 0, perSector), 0);
    EXPECT_NE(SlotNameByte(r.volume, r.s, 0, perSector - 1), 0);
    EXPECT_EQ(HeaderOnMedium(r.volume, r.s, 0).NextFree, nextFree - 1);
    // Now the last of the first entry sector goes.
    EXPECT_EQ(EraseCatalogueFile(r.volume, GeometryOf(r.s), {perSector - 1, 0}).outcome, EraseOutcome::Erased);
    EXPECT_EQ(SlotNameByte(r.volume, r.s, 0, perSector - 1), 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, EraseLayouts,
                         ::testing::Values(Layout::Raw, Layout::Hdf, Layout::Hdf256,
                                           Layout::EightBitDrive));

TEST(Erase, MediumFailuresChangeNothingThatWouldMislead) {
    struct Case { const char* name; long callAfterLoad; EraseOutcome outcome; bool entryGone; };
    // Raw: the catalogue is one read, then the entry's sector, then the header.
    const Case cases[] = {
        {"catalogue read", 1, EraseOutcome::ReadFailed, false},
        {"entry sector", 2, EraseOutcome::WriteFailed, false},
        {"header sector", 3, EraseOutcome::WriteFailed, true},
    };
    for (const Case& c : cases) {
        LayoutRig rig;
        ASSERT_TRUE(rig.OpenBuilt(ThreeFiles(Layout::Raw), Layout::Raw));
        const uint16_t nextFree = HeaderOnMedium(rig.volume, rig.s, 0).NextFree;
        rig.storage.faults.failAt = rig.storage.faults.calls + c.callAfterLoad;
        EXPECT_EQ(EraseCatalogueFile(rig.volume, GeometryOf(rig.s), {2, 0}).outcome, c.outcome) << c.name;
        rig.storage.faults = {};
        // NextFree never moves back over a file that is still listed.
        EXPECT_EQ(HeaderOnMedium(rig.volume, rig.s, 0).NextFree, nextFree) << c.name;
        EXPECT_EQ(SlotNameByte(rig.volume, rig.s, 0, 2) == 0, c.entryGone) << c.name;
    }
}

TEST(Erase, StatusText) {
    EXPECT_EQ(ErasedStatusText(0), "0 files erased.");
    EXPECT_EQ(ErasedStatusText(1), "1 files erased.");
    EXPECT_EQ(ErasedStatusText(32), "32 files erased.");
}

}  // namespace
}  // namespace zxft
