// What lies on a rescue's bad sectors: the table, catalogue sectors and
// files, found from the volume, and nothing that lies elsewhere.
#include <gtest/gtest.h>

#include "zonari/LostFiles.h"
#include "zonari/VolumeOpen.h"
#include "tests/support/VolumeBuilder.h"
#include "tests/support/VolumeMount.h"

namespace zxft {
namespace {

using test::Layout;
using test::VolumeBuilder;
using test::VolumeMount;

std::string Said(const LostItem& i) {
    switch (i.kind) {
        case LostItem::Kind::Table: return "table";
        case LostItem::Kind::Catalogue:
            return std::string(1, "ABC"[i.zonari]) + " cat " + std::to_string(i.sector);
        case LostItem::Kind::File:
            return std::string(1, "ABC"[i.zonari]) + ":" + i.name + " " + std::to_string(i.badSectors) +
                   "/" + std::to_string(i.sectors);
    }
    return {};
}

TEST(LostFiles, NamesExactlyWhatLiesOnBadSectors) {
    // Geometry 1 head x 4 sectors: a cylinder is 4 sectors. Zonari A from
    // sector 4 (2 catalogue sectors), B from sector 40 (2 catalogue sectors).
    VolumeBuilder b(Layout::Raw, 128, 1, 4);
    b.AddZonari(0, 1, 2, 32);
    b.AddFile(0, "Rocket", 0, std::vector<uint8_t>(3 * 512, 7));   // sectors 6..8
    b.AddFile(0, "Moon", 3, std::vector<uint8_t>(2 * 512, 9));     // sectors 9..10
    b.AddZonari(1, 10, 2, 32);
    b.AddFile(1, "Star", 3, std::vector<uint8_t>(512, 1));          // sector 42
    struct Case { const char* what; std::vector<BadSectors> bad; std::vector<std::string> want; };
    for (const Case& c : {
             Case{"nothing bad", {}, {}},
             Case{"bad where no file lies", {{20, 4}}, {}},
             Case{"one file in part", {{7, 1}}, {"A:Rocket 1/3"}},
             Case{"across two files", {{8, 2}}, {"A:Rocket 1/3", "A:Moon 1/2"}},
             Case{"the table", {{0, 1}}, {"table"}},
             Case{"a file of the second zonari", {{42, 1}}, {"B:Star 1/1"}},
             // The slots lie from catalogue sector 1 on: lost, the files it
             // lists cannot be found, so they are not named one by one.
             Case{"a catalogue sector and its file", {{41, 2}}, {"B cat 1"}},
         }) {
        SCOPED_TRACE(c.what);
        VolumeMount m;
        m.Mount(b);
        ASSERT_TRUE(OpenVolume(m.volume, *m.state, m.services));
        std::vector<std::string> got;
        for (const auto& item : LostFiles(m.volume, GeometryOf(*m.state), c.bad)) got.push_back(Said(item));
        EXPECT_EQ(got, c.want);
    }
}

}  // namespace
}  // namespace zxft
