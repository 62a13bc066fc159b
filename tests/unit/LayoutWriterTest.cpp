#include <gtest/gtest.h>

#include <vector>

#include "common/Letters.h"
#include "outcomes/Outcomes.h"
#include "init/LayoutPlan.h"
#include "init/LayoutWriter.h"
#include "tests/support/LayoutFixture.h"
#include "zonari/Catalogue.h"
#include "zonari/Erase.h"
#include "zonari/GuessGeometry.h"
#include "zonari/Volume.h"
#include "zonari/VolumeOpen.h"

namespace zxft {
namespace {

using test::Layout;
using test::LayoutRig;

constexpr uint8_t kFill = 0xEE;   // what the medium held before

InitState DefaultPlan(const AppState& s) {
    InitState st = MakeInitState(s.Heads, s.SectorsPerTrack, s.Cylinders, s.ImageFormat);
    PlanLayout(st);
    return st;
}

InitWriteReport Init(LayoutRig& rig, const InitState& st) {
    EXPECT_TRUE(OpenInitTarget(rig.volume, rig.s, rig.svc));
    return WriteLayout(rig.volume, rig.s, st);
}

// Where the layouts put things, as file or device offsets.
struct Variant {
    const char* name;
    Layout layout;
    std::size_t table, copy, headerA;   // first byte of each
    std::size_t step;                   // 2 where a logical byte sits in every other device byte
    std::size_t entrySize, sectorSize;
    bool eightBitMark;
};

class LayoutVariants : public ::testing::TestWithParam<Variant> {};

TEST_P(LayoutVariants, DefaultPlanOf980x8x32LandsAtItsOffsets) {
    const Variant& v = GetParam();
    LayoutRig rig;
    const std::size_t size = 980ull * 256 * 512 + (v.layout == Layout::Raw ? 0 : 128);
    rig.Select(v.layout, std::vector<uint8_t>(size, kFill), 980, 8, 32);
    const InitState st = DefaultPlan(rig.s);
    const InitWriteReport r = Init(rig, st);
    EXPECT_TRUE(r.Complete());
    EXPECT_EQ(r.sectorsWritten, LayoutSectorWrites(st));
    EXPECT_EQ(rig.volume.VolumeHandle, nullptr);  // closed at the end

    const auto& b = rig.Bytes();
    auto at = [&](std::size_t base, std::size_t logical) { return b[base + logical * v.step]; };
    auto expectBytes = [&](std::size_t base, std::vector<uint8_t> want, const char* what) {
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(at(base, i), want[i]) << what << " byte " << i;
    };
    expectBytes(v.table, {0x41, 0x01, 0x00, 0x3D, 0x00, 0x3A}, "A entry");
    expectBytes(v.table + v.entrySize * v.step, {0x42, 0x3B, 0x00, 0x3E, 0x00, 0x3B}, "B entry");
    if (v.entrySize == 12) expectBytes(v.table + 6, {0, 0, 0, 0, 0, 0}, "A spare");
    EXPECT_EQ(at(v.table, 222), v.eightBitMark ? 'J' : 0);
    EXPECT_EQ(at(v.table, 223), v.eightBitMark ? 'R' : 0);
    for (std::size_t i = 36 * v.entrySize; i < v.sectorSize; ++i)
        if (i != 222 && i != 223) {
            ASSERT_EQ(at(v.table, i), 0) << "table byte " << i;
        }
    for (std::size_t i = 0; i < v.sectorSize; ++i)
        ASSERT_EQ(at(v.copy, i), at(v.table, i)) << "copy byte " << i;
    // Logical sector 1 lies between the two and is not written.
    EXPECT_EQ(at(v.table + v.sectorSize * v.step, 0), kFill);
    if (v.step == 2) {
        EXPECT_EQ(b[v.table + 1], 0);  // odd device bytes carry nothing
    }

    expectBytes(v.headerA, {0x3D, 0x00, 0x00, 0x3A, 0x3D, 0x41, 0x01, 0x00}, "A header");
    for (std::size_t i = 8; i < 61 * v.sectorSize; ++i)
        ASSERT_EQ(at(v.headerA, i), 0) << "A catalogue byte " << i;
    EXPECT_EQ(at(v.headerA, 61 * v.sectorSize), kFill);  // data sectors are not touched
    const std::size_t headerB = v.headerA + (15104 - 256) * v.sectorSize * v.step;
    EXPECT_EQ(at(headerB, 5), 'B');
    if (v.layout == Layout::Hdf || v.layout == Layout::Hdf256) {
        EXPECT_EQ(b[0], kFill);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutVariants,
    ::testing::Values(Variant{"Raw", Layout::Raw, 0, 1024, 131072, 1, 12, 512, false},
                      Variant{"Hdf", Layout::Hdf, 128, 1152, 131200, 1, 12, 512, false},
                      Variant{"Hdf256", Layout::Hdf256, 128, 640, 65664, 1, 6, 256, true},
                      Variant{"EightBitDrive", Layout::EightBitDrive, 0, 1024, 131072, 2, 6, 256,
                              true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutWriter, RowsAtTheirLimits) {
    LayoutRig rig;
    rig.Select(Layout::Raw, std::vector<uint8_t>(260ull * 256 * 512, kFill), 980, 8, 32);
    InitState st = DefaultPlan(rig.s);
    st.ZonariPlan[0].PlanCylinders = 256;   // 65536 sectors
    st.ZonariPlan[1].EntrySectors = 0;      // header only
    st.ZonariPlan[2].PlanCylinders = 0;     // starts where D starts
    const InitWriteReport r = Init(rig, st);
    ASSERT_TRUE(r.Complete());
    EXPECT_EQ(r.sectorsWritten, LayoutSectorWrites(st));

    AppState& s = rig.s;
    Volume& v = rig.volume;
    ASSERT_TRUE(OpenVolume(v, s, rig.svc));
    const ZonariEntry a = TableEntry(v, 0), b = TableEntry(v, 1), c = TableEntry(v, 2),
                      d = TableEntry(v, 3);
    EXPECT_EQ(a.SizeSectors, 0xFFFF);
    ASSERT_TRUE(LoadCatalogue(v, GeometryOf(s), 0));
    EXPECT_EQ(ReadCatHeader(v.CatBuffer.data()).SizeSectors, 0xFFFF);

    EXPECT_EQ(b.StartCylinder, 257);
    EXPECT_EQ(b.CatSectors, 1);
    ASSERT_TRUE(LoadCatalogue(v, GeometryOf(s), 1));
    const CatHeader hb = ReadCatHeader(v.CatBuffer.data());
    EXPECT_EQ(hb.NextFree, 1);
    EXPECT_EQ(hb.CatSectors, 1);
    // Only B's header was written: the sector after it holds what it held.
    EXPECT_EQ(rig.Bytes()[(ZonariFirstSector(GeometryOf(s), b) + 1) * 512], kFill);
    EXPECT_EQ(c.SizeSectors, 0);
    EXPECT_EQ(c.StartCylinder, d.StartCylinder);
    // C's header was written first and then overwritten by D's.
    EXPECT_EQ(ReadCatHeader(rig.Bytes().data() + ZonariFirstSector(GeometryOf(s), c) * 512).Letter, 'D');
    // C itself holds nothing: its catalogue loads empty, not as D's.
    ASSERT_TRUE(LoadCatalogue(v, GeometryOf(s), 2));
    EXPECT_EQ(ReadCatHeader(v.CatBuffer.data()).Letter, 0);
}

TEST(LayoutWriter, PlansThatCannotBeWrittenAreRecognised) {
    InitState st = MakeInitState(1, 1, 70000, kFormatRaw);  // one sector per cylinder
    PlanLayout(st);
    EXPECT_EQ(CheckPlanCylinders(st), PlanCheck::CylinderOverflow);

    // Exactly up to 65535 is still a 16-bit start.
    InitState edge = MakeInitState(8, 32, 980, kFormatRaw);
    for (auto& row : edge.ZonariPlan) row = {0, 0};
    edge.ZonariPlan[0].PlanCylinders = 65534;   // A at 1, B and the rest at 65535
    EXPECT_EQ(CheckPlanCylinders(edge), PlanCheck::Fits);
    ++edge.ZonariPlan[0].PlanCylinders;
    EXPECT_EQ(CheckPlanCylinders(edge), PlanCheck::CylinderOverflow);

    // A medium one cylinder shorter than the plan refuses it, drive or
    // image; only an image may be let grow, and only when asked.
    struct FitCase {
        Layout layout;
        std::size_t cylinders;   // of the medium
        bool mayGrow;
        PlanCheck check;
        uint64_t holds;          // logical sectors the medium holds
    };
    const std::size_t kCyl = 256 * 512;
    const FitCase fits[] = {
        {Layout::Drive512, 979, false, PlanCheck::PastEnd, 979 * 256},
        {Layout::Drive512, 979, true, PlanCheck::PastEnd, 979 * 256},
        {Layout::Raw, 979, false, PlanCheck::PastEnd, 979 * 256},
        {Layout::Raw, 979, true, PlanCheck::Fits, 0},
        {Layout::Raw, 980, false, PlanCheck::Fits, 980 * 256},
        // The image's header takes 128 bytes: its last sector is not whole.
        {Layout::Hdf, 980, false, PlanCheck::PastEnd, 980 * 256 - 1},
    };
    for (const FitCase& f : fits) {
        LayoutRig rig;
        rig.Select(f.layout, std::vector<uint8_t>(f.cylinders * kCyl, kFill), 980, 8, 32);
        InitState plan = DefaultPlan(rig.s);
        ++plan.ZonariPlan[0].PlanCylinders;   // the plan now fills all 979 cylinders after cylinder 0
        ASSERT_TRUE(OpenInitTarget(rig.volume, rig.s, rig.svc));
        uint64_t holds = 0;
        EXPECT_EQ(CheckPlanFitsTarget(rig.volume, rig.s, plan, f.mayGrow, &holds), f.check)
            << static_cast<int>(f.layout) << " " << f.cylinders << " " << f.mayGrow;
        EXPECT_EQ(holds, f.holds);
    }
}

TEST(LayoutWriter, AFailedCatalogueWriteKeepsTheNewTableOff) {
    LayoutRig rig;
    rig.Select(Layout::Raw, std::vector<uint8_t>(2048, 'A'), 980, 8, 32);
    const InitState st = DefaultPlan(rig.s);
    rig.storage.faults.failAt = 2;   // zonari A's header, after the old table was cleared
    rig.storage.faults.sticky = false;
    InitWriteReport r = Init(rig, st);
    EXPECT_FALSE(r.Complete());
    EXPECT_GE(r.failedWrites, 1u);
    // Neither the old table nor a new one over a missing catalogue.
    for (int i = 0; i < 512; ++i) ASSERT_EQ(rig.Bytes()[i], 0) << "table byte " << i;
    EXPECT_EQ(rig.Bytes()[1024], 'A');   // nor its copy
}

TEST(LayoutWriter, AFailedSectorDoesNotStopTheOthersAndIsNamed) {
    LayoutRig rig;
    rig.Select(Layout::Raw, {}, 980, 8, 32);
    const InitState st = DefaultPlan(rig.s);
    const uint32_t catalogues = LayoutSectorWrites(st) - 2;
    rig.storage.faults.failAt = 2;   // zonari A's header, after the old table was cleared
    rig.storage.faults.sticky = false;
    InitWriteReport r = Init(rig, st);
    EXPECT_FALSE(r.Complete());
    EXPECT_EQ(r.failedWrites, 1u);
    EXPECT_EQ(r.firstFailedSector, 256u);
    EXPECT_EQ(r.sectorsWritten, catalogues - 1);   // every other catalogue sector
    EXPECT_EQ(InitFailureText(r),
              "1 sector could not be written, the first being sector 256: the new layout is "
              "incomplete; the zonari table was not written.");
    // Zonari 9's header, the last catalogue sector, went where it belongs.
    const InitState& plan = st;
    const uint64_t last = PlanEntry(plan, kZonariCount - 1).FirstSector;
    EXPECT_EQ(rig.Bytes()[last * 512 + 5], '9');

    // A medium that refuses every write from the 5th on: each is counted,
    // the first named.
    LayoutRig gone;
    gone.Select(Layout::Raw, {}, 980, 8, 32);
    gone.storage.faults.failAt = 5;
    r = Init(gone, st);
    EXPECT_EQ(r.sectorsWritten, 3u);          // A's header and two catalogue sectors
    EXPECT_EQ(r.failedWrites, catalogues - 3);
    EXPECT_EQ(r.firstFailedSector, 259u);
}

TEST(LayoutWriter, AFailedClearingWriteLeavesTheOldLayoutAlone) {
    LayoutRig rig;
    rig.Select(Layout::Raw, std::vector<uint8_t>(4096, kFill), 980, 8, 32);
    rig.storage.faults.failAt = 1;
    rig.storage.faults.sticky = false;
    const InitWriteReport r = Init(rig, DefaultPlan(rig.s));
    EXPECT_FALSE(r.Complete());
    EXPECT_EQ(rig.storage.faults.writesAfterFault, 0);
    EXPECT_EQ(rig.Bytes(), std::vector<uint8_t>(4096, kFill));
}

TEST(LayoutWriter, NoSourceOpensNothing) {
    LayoutRig rig;
    rig.Select(Layout::Raw, std::vector<uint8_t>(1024, kFill), 980, 8, 32);
    rig.s.SourceIndex = kSourceNone;   // SourcePath still names the old image
    EXPECT_FALSE(OpenInitTarget(rig.volume, rig.s, rig.svc));
    EXPECT_TRUE(rig.storage.opened.empty());

    LayoutRig drive;
    drive.Select(Layout::Drive512, std::vector<uint8_t>(1024, kFill), 1, 1, 2);
    drive.s.DrivePath = "\\\\.\\PhysicalDrive0";
    EXPECT_TRUE(OpenInitTarget(drive.volume, drive.s, drive.svc));
    EXPECT_EQ(drive.s.SourcePath, test::kRigDrivePath);
}

// init, store, list, read back, erase and guess on every layout.
class RoundTrip : public ::testing::TestWithParam<Layout> {};

TEST_P(RoundTrip, InitStoreListReadEraseGuess) {
    LayoutRig rig;
    const Layout layout = GetParam();
    const bool drive = layout == Layout::EightBitDrive;
    rig.Select(layout, std::vector<uint8_t>(drive ? 120ull * 68 * 512 : 0, kFill), 120, 4, 17);
    const InitState st = DefaultPlan(rig.s);
    ASSERT_TRUE(Init(rig, st).Complete());

    AppState& s = rig.s;
    Volume& v = rig.volume;
    ASSERT_TRUE(OpenVolume(v, s, rig.svc));
    const std::vector<uint8_t> one(700, 0x11), two(300, 0x22);
    ASSERT_EQ(test::StoreFileDirect(v, s, 0, "one", one), 0);
    ASSERT_EQ(test::StoreFileDirect(v, s, 0, "two", two), 1);

    // The catalogue lists both, and the data reads back.
    ASSERT_TRUE(LoadCatalogue(v, GeometryOf(s), 0));
    const uint8_t* cat = v.CatBuffer.data();
    const CatEntry e1 = ReadCatEntry(cat + v.SectorSize());
    EXPECT_EQ(e1.Name, test::PaddedName("one"));
    EXPECT_EQ(cat[v.SectorSize() + 64 + cat_entry::Name], 0);
    std::vector<uint8_t> back(e1.FileSectors * v.SectorSize());
    ASSERT_TRUE(ReadVolumeSectors(v, ZonariFirstSector(GeometryOf(s), TableEntry(v, 0)) + e1.FileStart,
                                  e1.FileSectors, back.data()));
    EXPECT_TRUE(std::equal(one.begin(), one.end(), back.begin()));

    // Erase: the first is not the last; the second goes, then the first.
    EXPECT_EQ(EraseCatalogueFile(v, GeometryOf(s), {0, 0}).outcome, EraseOutcome::NotLast);
    EXPECT_EQ(EraseCatalogueFile(v, GeometryOf(s), {1, 0}).outcome, EraseOutcome::Erased);
    EXPECT_EQ(EraseCatalogueFile(v, GeometryOf(s), {0, 0}).outcome, EraseOutcome::Erased);
    ASSERT_TRUE(LoadCatalogue(v, GeometryOf(s), 0));
    const CatHeader h = ReadCatHeader(v.CatBuffer.data());
    EXPECT_EQ(h.NextFree, h.CatSectors);

    // Guess under a wrong geometry finds 17 x 4.
    s.SectorsPerTrack = 32;
    s.Heads = 8;
    const GuessResult g = FindCylinderProduct(v);
    ASSERT_TRUE(g.found);
    EXPECT_EQ(g.product, 68u);
    ApplyCylinderProduct(s, g.product);
    EXPECT_EQ(s.SectorsPerTrack, 17u);
    EXPECT_EQ(s.Heads, 4u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RoundTrip,
                         ::testing::Values(Layout::Raw, Layout::Hdf, Layout::Hdf256,
                                           Layout::EightBitDrive));

}  // namespace
}  // namespace zxft
