/*
 * Pins the figures a disk layout plan gets for chosen geometries and the texts shown for them.
 * MakeInitState sets up the state, PlanLayout fills its 36 rows, and the text functions work from
 * whatever the rows hold at that moment, so a test may change a row by hand and read the new text
 * at once. The later tests move the start of the data, then write a plan as a text table and parse
 * it back into a state. Expected values are literal figures, so a change in rounding, limits or
 * carry shows up here.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <optional>

#include "common/AppState.h"
#include "init/LayoutPlan.h"
#include "init/PlanTable.h"

namespace zxft {
namespace {

// Takes cylinders first, as geometries are written here, while MakeInitState wants heads, sectors,
// cylinders. All three are uint32_t, so a swapped order would still compile.
InitState Planned(uint32_t c, uint32_t h, uint32_t s, int32_t format = kFormatRaw) {
    InitState st = MakeInitState(h, s, c, format);
    PlanLayout(st);
    return st;
}

// The shares are per mille: raising one means lowering another by the same amount.
TEST(LayoutPlan, SharesAddUpToOneThousand) {
    EXPECT_EQ(std::accumulate(ZonariShares.begin(), ZonariShares.end(), 0), 1000);
}

// The dialog's capacity is the geometry's and its free room the medium's:
// the note names both when they differ, each in a unit that keeps figures.
TEST(LayoutPlan, TheMediumNoteNamesTheGeometryAndTheMediumWhenTheyDiffer) {
    struct Case {
        uint32_t c, h, s;
        int32_t format;
        std::optional<uint64_t> medium;
        const char* note;
    };
    // Sizes go up in steps of 1000 from KB and are cut, not rounded: 7936/16/63 is 3999744 KB,
    // shown as 3.9 GB and not 4.0. Medium sectors count in the format's own size, so 19998 sectors
    // of 256 bytes are 4999.5 KB, shown as 4999. An equal or unknown medium size gives an empty
    // note.
    const Case cases[] = {
        {7936, 16, 63, kFormatHdf, 26624, "The geometry 7936/16/63 is 3.9 GB, the image 13 MB."},
        {7936, 16, 63, kFormatHdf, 7936ull * 16 * 63, ""},
        {7936, 16, 63, kFormatHdf, std::nullopt, ""},
        {980, 8, 32, kFormatHdf256, 19998, "The geometry 980/8/32 is 62 MB, the image 4999 KB."},
        // A geometry past 32 bits of sectors is named in full, not wrapped.
        {65535, 255, 255, kFormatRaw, 8, "The geometry 65535/255/255 is 2130.7 GB, the image 4 KB."},
    };
    for (const Case& k : cases) {
        InitState st = MakeInitState(k.h, k.s, k.c, k.format);
        st.MediumSectors = k.medium;
        EXPECT_EQ(MediumNoteText(st, "image"), k.note) << k.c;
    }
}

// The expected texts for one geometry. Rows are plan indexes, not letters: 0 is A, 18 is S and 35
// is 9.
struct PlanFigures {
    const char* name;
    uint32_t c, h, s;
    int32_t format;
    const char* capacity;
    const char* place;
    std::vector<std::pair<int, const char*>> lines;  // row, list line
    const char* totalSizes;
    const char* free;
};

class PlanFiguresTest : public ::testing::TestWithParam<PlanFigures> {};

// Figures for 980/8/32 raw: a cylinder is 256 sectors or 128 KB. The capacity is 980 cylinders,
// the place is 979 because cylinder 0 is kept out, the rows sum to 978, and the one left over is
// the 128 KB free.
TEST_P(PlanFiguresTest, DisplaysMatch) {
    const PlanFigures& f = GetParam();
    const InitState st = Planned(f.c, f.h, f.s, f.format);
    EXPECT_EQ(CapacityText(st), f.capacity);
    EXPECT_EQ(PlaceText(st), f.place);
    for (const auto& [row, line] : f.lines) EXPECT_EQ(FormatPlanLine(st, row), line) << row;
    EXPECT_EQ(TotalSizesText(st), f.totalSizes);
    EXPECT_EQ(FreeText(st), f.free);
}

// The name field becomes part of the test's name, where GoogleTest takes just letters, digits and
// underscores; hence the x between the figures instead of a slash.
INSTANTIATE_TEST_SUITE_P(
    Geometries, PlanFiguresTest,
    ::testing::Values(
        PlanFigures{"Raw980x8x32", 980, 8, 32, kFormatRaw, "125440 KB", "125312 KB",
                    {{0, "A -  7424 KB   960"}, {1, "B -  7552 KB   976"},
                     {2, "C -  4992 KB   640"}, {3, "D -  4352 KB   560"},
                     {34, "8 -  1920 KB   240"}, {35, "9 -  1792 KB   224"}},
                    "125184", "128"},
        PlanFigures{"Hdf256_980x8x32", 980, 8, 32, kFormatHdf256, "62720 KB", "62656 KB",
                    {{0, "A -  3712 KB   480"}}, "62592", "64"},
        PlanFigures{"Big7936x16x63", 7936, 16, 63, kFormatRaw, "3999744 KB", "3999240 KB",
                    {{0, "A - 32760 KB  4064"}, {18, "S - 32760 KB  4064"},
                     {35, "9 - 32760 KB  4064"}},
                    "1179360", "2819880"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutPlan, CarryGivesTheSecondRowTheCylinderTheFirstLost) {
    const InitState st = Planned(980, 8, 32);
    EXPECT_EQ(st.ZonariPlan[0].PlanCylinders, 58u);
    EXPECT_EQ(st.ZonariPlan[1].PlanCylinders, 59u);
    // 58 cylinders are 14848 sectors; divided by 244 and cut, that is 60 catalogue sectors. The
    // data size takes off those and one header sector: 14848 - 60 - 1 = 14787 sectors, or 7393 KB
    // with the half dropped.
    EXPECT_EQ(st.ZonariPlan[0].EntrySectors, 60);
    // Row A's pick: data KB, per mille, CAT slots.
    EXPECT_EQ(DataSizeText(st, 0), "7393");
    // 58 of the 979 cylinders in the room are 59.2 per mille.
    EXPECT_EQ(ShareText(st, 0), "59");
    // A 512-byte sector holds 16 catalogue slots, so 60 sectors give 960.
    EXPECT_EQ(CatSlotsText(st, 0), "960");
}

// A cylinder here is 1008 sectors: 65 make 65520, and a 66th would pass 65536. The catalogue would
// come to 268 sectors by size (65520 / 244) but stops at 254.
TEST(LayoutPlan, FullZonarisPassTheCarryOnWithNoRoomLeft) {
    const InitState st = Planned(7936, 16, 63);
    for (int i = 0; i < 36; ++i) {
        EXPECT_EQ(st.ZonariPlan[i].PlanCylinders, 65u) << i;
        EXPECT_EQ(st.ZonariPlan[i].EntrySectors, 254) << i;
    }
    // 65536 sectors per zonari at most, also when a cylinder divides it evenly.
    const InitState even = Planned(7936, 16, 64);
    // A cylinder of 1024 sectors goes into 65536 exactly 64 times, so the limit itself is allowed.
    EXPECT_EQ(RowSizeSectors(even, 0), 65536u);
    EXPECT_EQ(even.ZonariPlan[0].PlanCylinders, 64u);
}

TEST(LayoutPlan, SmallZonariHasNoEntrySectors) {
    // 5 cylinders of 32 sectors: 160 sectors, below the 244 of one catalogue sector.
    const InitState st = Planned(100, 1, 32);
    EXPECT_EQ(st.ZonariPlan[0].PlanCylinders, 5u);
    EXPECT_EQ(st.ZonariPlan[0].EntrySectors, 0);
    EXPECT_EQ(FormatPlanLine(st, 0), "A -    80 KB     0");
}

TEST(LayoutPlan, DegenerateGeometriesNeverDivideByZero) {
    struct Case { uint32_t c, h, s; };
    for (const Case g : {Case{1, 8, 32}, Case{0, 8, 32}, Case{980, 0, 32}, Case{980, 8, 0},
                         Case{0, 0, 0}, Case{2, 1, 1}}) {
        InitState st = Planned(g.c, g.h, g.s);
        // The results are dropped on purpose: the check is that each call returns, since an
        // integer division by zero would normally end the whole test program.
        for (int i = 0; i < 36; ++i) {
            (void)FormatPlanLine(st, i);
            (void)ShareText(st, i);
            (void)DataSizeText(st, i);
        }
        (void)FreeText(st);
        // With one cylinder or none there is no room to take a share of, so a dash stands in for
        // the quotient.
        if (RoomSectors(st) <= 0) {
            EXPECT_EQ(ShareText(st, 0), "-") << g.c << "/" << g.h << "/" << g.s;
        }
        // Zero heads or zero sectors per track make the cylinder itself empty.
        if (st.SectorsPerCylinder == 0) {
            EXPECT_EQ(DataSizeText(st, 0), "-");
        }
    }
    // No cylinder at all plans nothing (1 - 1 = 0 cylinders to share, not 2^32 - 1).
    const InitState none = Planned(0, 8, 32);
    for (int i = 0; i < 36; ++i) EXPECT_EQ(none.ZonariPlan[i].PlanCylinders, 0u);
    // Cylinder 0 is taken off even when the disk has none: 0 - 128 KB.
    EXPECT_EQ(PlaceText(none), "-128 KB");
}

TEST(LayoutPlan, DataSizeOfAFullCatalogueShowsADash) {
    InitState st = Planned(980, 8, 32);
    // The catalogue keeps its 60 sectors, so the data count falls below zero and must show as a
    // dash, not as a huge unsigned number.
    st.ZonariPlan[0].PlanCylinders = 0;
    EXPECT_EQ(DataSizeText(st, 0), "-");
    // One data sector left is still a value (0 KB).
    st = Planned(100, 1, 32);
    st.ZonariPlan[0].EntrySectors = 158;  // 160 - 158 - 1 = 1 data sector
    EXPECT_EQ(DataSizeText(st, 0), "0");
    st.ZonariPlan[0].EntrySectors = 159;
    EXPECT_EQ(DataSizeText(st, 0), "-");
}

// Moving the data start changes the room alone. The rows still sum to 125184 KB, so with 125056 KB
// of room the free figure goes to -128. The move also drops the row selection.
TEST(LayoutPlan, DataAtKeepsTheRowsAndMovesTheRoom) {
    InitState st = Planned(980, 8, 32);
    const auto rows = st.ZonariPlan;
    st.SelectedRow = 4;
    EXPECT_EQ(SetDataAtCylinder(st, 3), 3);
    EXPECT_EQ(PlaceText(st), "125056 KB");  // two cylinders (256 KB) less
    EXPECT_EQ(FreeText(st), "-128");
    EXPECT_FALSE(st.RowSelected());
    for (int i = 0; i < 36; ++i) EXPECT_EQ(st.ZonariPlan[i].PlanCylinders, rows[i].PlanCylinders);

    // The typed number is cut to its low eight bits, and a zero result becomes 1, which keeps
    // cylinder 0 out of the data: 300 - 256 = 44, while 256 leaves 0 and so gives 1.
    struct Case { uint64_t typed; uint8_t taken; };
    for (const Case c : {Case{0, 1}, Case{256, 1}, Case{300, 44}, Case{255, 255}, Case{1, 1}})
        EXPECT_EQ(SetDataAtCylinder(st, c.typed), c.taken) << c.typed;

    // Past the end of the disk the room is negative, not four thousand million.
    InitState small = Planned(10, 8, 32);
    // The data starts ten cylinders past the end of a ten-cylinder disk: -10 * 128 KB.
    SetDataAtCylinder(small, 20);
    EXPECT_EQ(PlaceText(small), "-1280 KB");
    EXPECT_EQ(ShareText(small, 0), "-");
}

// Text without a leading digit, a minus sign included, counts as 0. The forty nines are 10^40 - 1;
// 10^40 divides by 256, so the low eight bits are 255 however long the number is.
TEST(LayoutPlan, LeadingDigitsKeepTheirLowEightBits) {
    struct Case { const char* text; uint64_t low8; };
    for (const Case c : {Case{"3", 3}, Case{"300", 44}, Case{"12abc", 12}, Case{"abc", 0},
                         Case{"", 0}, Case{"-5", 0}, Case{"256", 0},
                         Case{"9999999999999999999999999999999999999999", 255}})
        EXPECT_EQ(LeadingDecimalLow8(c.text), c.low8) << c.text;
}

TEST(PlanTable, RoundTripsThePlan) {
    InitState st = Planned(980, 8, 32);
    // Zero cylinders and zero catalogue sectors are both valid in a table and must survive the
    // trip.
    st.ZonariPlan[5].PlanCylinders = 0;
    st.ZonariPlan[6].EntrySectors = 0;
    const std::string text = FormatPlanTable(st);
    // Fourteen characters end inside row B's second number, 61.
    EXPECT_EQ(text.substr(0, 14), "A 58 60\nB 59 6");
    InitState back = MakeInitState(8, 32, 980, kFormatRaw);
    std::string error;
    // A comment line ending in CR LF and a blank line are put in front; the parser has to skip
    // both.
    ASSERT_TRUE(ParsePlanTable("# made by hand\r\n\n" + text, back, error)) << error;
    for (int i = 0; i < 36; ++i) {
        EXPECT_EQ(back.ZonariPlan[i].PlanCylinders, st.ZonariPlan[i].PlanCylinders);
        EXPECT_EQ(back.ZonariPlan[i].EntrySectors, st.ZonariPlan[i].EntrySectors);
    }
}

TEST(PlanTable, RefusesRowsTheDialogCouldNotMake) {
    const InitState planned = Planned(980, 8, 32);
    const std::string good = FormatPlanTable(planned);
    // Drops the first line, so that a bad row A can take its place without also being a duplicate.
    const std::string withoutA = good.substr(good.find('\n') + 1);
    struct Case { std::string text; const char* says; };
    // 257 cylinders of 256 sectors are 65792, one cylinder over the limit.
    const Case cases[] = {
        {withoutA, "no row for zonari A"},
        {good + "A 1 1\n", "zonari A is given twice"},
        {"A 257 1\n" + withoutA, "more than 65536 sectors"},
        {"A 58 255\n" + withoutA, "at most 254"},
        {"AB 58 60\n" + withoutA, "no zonari letter"},
        {"A 58\n" + withoutA, "expected"},
        {"A 58 60 7\n" + withoutA, "expected"},
        {"A x 60\n" + withoutA, "decimal"},
        {"A 99999999999 60\n" + withoutA, "decimal"},
    };
    for (const Case& c : cases) {
        InitState st = planned;
        std::string error;
        EXPECT_FALSE(ParsePlanTable(c.text, st, error)) << c.says;
        // The message is searched for a phrase, so the words around it may change freely.
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(st.ZonariPlan[0].PlanCylinders, 58u);  // unchanged on failure
    }
    // Lower-case letters are taken.
    InitState st = planned;
    std::string error, lower = good;
    lower[0] = 'a';
    EXPECT_TRUE(ParsePlanTable(lower, st, error)) << error;
}

}  // namespace
}  // namespace zxft
