// The room table of an import on a small volume: the figures it gives for
// each zonari, and its words, against what the catalogues held before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outcomes/ImportRoom.h"
#include "tests/support/FilesFixture.h"
#include "zonari/Catalogue.h"
#include "zonari/ImportPlan.h"

namespace zxft {
namespace {

using test::Bytes;
using test::FilesWorld;
using test::Pattern;

constexpr int kR = 17, kS = 18, kT = 19, kU = 20;

// Zonaris of 256 sectors, two of them catalogue (16 slots); R cut down to
// 12 sectors (10 free), T with a catalogue of its header alone (no slot),
// U of no sectors at all.
void Shape(FilesWorld& w) {
    const auto start = [&](int z) { return static_cast<uint16_t>(ReadZonariEntry(w.volume.SectorBuffer.data(), w.volume.EntrySize(), z).StartCylinder); };
    w.builder.AddZonari(kR, start(kR), 2, 12);
    w.builder.AddZonari(kT, start(kT), 1, 256);
    w.builder.AddZonari(kU, start(kU), 2, 0);
    w.Open();
}

TEST(ImportPlan, FiguresOfEachZonariAreThoseOfBeforeTheImport) {
    struct Case {
        test::Layout layout;
        uint32_t refusedInR, slotsOfACatalogueSector;
        std::vector<std::string> table;
    };
    const Case cases[] = {
        {test::Layout::Raw, 1, 16,
         {"Zonari  Files  Sectors needed  Sectors free",
          // 4 + 4 stored, the third 4 refused: 2 sectors short, 1 KB.
          "R           3              12            10  does not fit: 1 KB short",
          "S           2               3           252  fits",
          "T           1               1           255  does not fit: 1 catalogue slot short",
          "U           1               4             0  does not fit: 2 KB short"}},
        // Sectors of 256 bytes: the files take twice the sectors (R takes
        // one of them), and four sectors make a KB: 14 short round up to 4.
        {test::Layout::Hdf256, 2, 8,
         {"Zonari  Files  Sectors needed  Sectors free",
          "R           3              24            10  does not fit: 4 KB short",
          "S           2               5           250  fits",
          "T           1               1           255  does not fit: 1 catalogue slot short",
          "U           1               8             0  does not fit: 2 KB short"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table[1]);
        FilesWorld w(c.layout, 4, 2);
        Shape(w);
        // S holds a file already: its room before is what that left.
        ASSERT_TRUE(test::Import(w, "s0.bin", Pattern(512 * 2 - 10)).stored.size() == 1u);
        const uint32_t fileBytes = 2048 - 100;  // 4 sectors of 512 bytes
        ImportPlan plan;
        for (const auto& [name, bytes] : std::vector<std::pair<std::string, Bytes>>{
                 {"r1.bin", Pattern(fileBytes)}, {"s1.bin", Pattern(100)}, {"r2.bin", Pattern(fileBytes)},
                 {"r3.bin", Pattern(fileBytes)}, {"t1.bin", Pattern(10)}, {"u1.bin", Pattern(fileBytes)},
                 {"s2.bin", Pattern(1000)}, {"bad.scr", Pattern(10)}})
            plan.Add(test::Import(w, name, bytes));
        EXPECT_TRUE(plan.RefusedForRoom());
        const std::vector<ZonariRoom> rows = plan.Table(w.volume, w.Geometry());
        EXPECT_EQ(ImportRoomTable(rows, w.volume.Traits->SectorsPerKb), c.table);
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0].refused, c.refusedInR);
        EXPECT_EQ(rows[0].slotsFree, c.slotsOfACatalogueSector);
        EXPECT_EQ(rows[1].slotsFree, c.slotsOfACatalogueSector - 1);   // S had one file
        EXPECT_EQ(rows[2].slotsFree, 0u);
        // The figures are those of before: R itself has filled up to 10.
        EXPECT_EQ(ReadCatHeader(w.Sectors(kR, 0, 1).data()).NextFree, 10);
        EXPECT_EQ(ImportRoomLine(rows[0], w.volume.Traits->SectorsPerKb),
                  "R: 3 files, " + std::to_string(rows[0].sectorsNeeded) + " sectors needed, 10 sectors free, " +
                      RoomVerdict(rows[0], w.volume.Traits->SectorsPerKb));
    }
}

TEST(ImportPlan, ATapeRefusedPartWayCountsTheFilesBehindTheRefusedOne) {
    using test::Cat;
    using test::TapBlock;
    using test::TapHeader;
    FilesWorld w(test::Layout::Raw, 4, 2);
    Shape(w);   // R: 10 sectors free
    // 3 sectors stored, 9 refused; behind them 2 more in R, a headerless
    // block for H and, in the TZX, a file for S.
    const Bytes tap = Cat({TapHeader(3, "Ra", 1500, 0, 0), TapBlock(0xFF, Pattern(1500)),
                           TapHeader(3, "Rb", 4500, 0, 0), TapBlock(0xFF, Pattern(4500)),
                           TapHeader(3, "Rc", 1000, 0, 0), TapBlock(0xFF, Pattern(1000)),
                           TapBlock(0xFF, Pattern(600)), TapHeader(3, "Sd", 10, 0, 0),
                           TapBlock(0xFF, Pattern(10))});
    ImportPlan plan;
    const ImportResult r = test::Import(w, "r.tap", tap);
    ASSERT_EQ(r.refusal, Msg::NoPlaceInZonari);
    plan.Add(r);
    const uint8_t headerless = w.state->Names.HeaderlessCounter;
    plan.Add(test::Import(w, "r.tzx", test::TzxOfTap(tap)));
    // Nothing behind the refusal was named or counted.
    EXPECT_EQ(w.state->Names.HeaderlessCounter, headerless);
    EXPECT_EQ(ImportRoomTable(plan.Table(w.volume, w.Geometry()), 2),
              (std::vector<std::string>{"Zonari  Files  Sectors needed  Sectors free",
                                        "H           2               4           254  fits",
                                        // Ra (the second time renamed re1r), Rb, Rc twice.
                                        "R           6              28            10  does not fit: 9 KB short",
                                        "S           2               2           254  fits"}));
}

TEST(ImportPlan, AllThatFitsTellsNoRefusalAndADamagedCatalogueNoFigures) {
    FilesWorld w(test::Layout::Raw, 4, 2);
    ImportPlan plan;
    plan.Add(test::Import(w, "r1.bin", Pattern(600)));
    EXPECT_FALSE(plan.RefusedForRoom());
    // A header that says the zonari ends before its catalogue: no figures.
    CatHeader h = w.Header(kR);
    h.NextFree = 300;
    w.builder.SetHeader(kR, h);
    w.Open();
    const std::vector<ZonariRoom> rows = plan.Table(w.volume, w.Geometry());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].unknown);
    EXPECT_FALSE(rows[0].Fits());
    EXPECT_EQ(RoomVerdict(rows[0], 2), "zonari damaged: its free room is not known");
}

}  // namespace
}  // namespace zxft
