// A zonari whose table entry, catalogue header or entries do not keep to
// their place takes no write: import and erase refuse with the fault named
// and leave the medium as it was; its files inside the bounds are still
// listed and exported, those outside are not read.
#include <gtest/gtest.h>

#include <functional>

#include "common/Bytes.h"
#include "outcomes/Outcomes.h"
#include "tests/support/FilesFixture.h"
#include "zonari/Catalogue.h"
#include "zonari/CatalogueListing.h"
#include "zonari/Erase.h"
#include "zonari/Export.h"
#include "zonari/Import.h"
#include "zonari/VolumeFormat.h"
#include "zonari/ZonariBounds.h"

namespace zxft {
namespace {

using test::Bytes;
using test::FilesWorld;
using test::Layout;

constexpr int kA = 0, kB = 1;
constexpr uint32_t kSpt = 64;   // one head: a cylinder is 64 sectors, a zonari 4 cylinders

// Zonari A at cylinder 1 (sectors 64 to 319, 4 of them catalogue) with
// alpha (2 sectors at 4) and again (1 sector at 6); B at cylinder 5.
struct Damaged {
    explicit Damaged(Layout layout = Layout::Raw) : w(layout, 4, 4, kSpt) {
        w.builder.AddFile(kA, "alpha", 3, Bytes(700, 0xA1));
        w.builder.AddFile(kA, "again", 3, Bytes(300, 0xA2));
        w.builder.AddFile(kB, "beta", 3, Bytes(100, 0xB1));
    }
    uint8_t* Table() { return w.builder.Logical(0); }
    uint8_t* Header(int z) { return w.builder.Logical(w.builder.FirstSector(z)); }
    uint8_t* Slot(int z, int k) { return w.builder.Logical(w.builder.FirstSector(z) + 1) + 32 * k; }
    FilesWorld w;
};

struct Case {
    const char* what;
    std::function<void(Damaged&)> damage;
    const char* fault;   // the refusal of every write into A
};

const Case kCases[] = {
    {"next free in the catalogue", [](Damaged& d) { PutLe16(d.Header(kA) + 0, 1); },
     "zonari A: next free sector 1 lies in the catalogue"},
    {"next free past the end", [](Damaged& d) { PutLe16(d.Header(kA) + 0, 300); },
     "zonari A: next free sector 300 lies past the end of the zonari (256 sectors)"},
    {"header claims more sectors", [](Damaged& d) { PutLe16(d.Header(kA) + 2, 20000); },
     "zonari A: the catalogue header claims 20000 sectors, the table gives 256"},
    {"header claims more catalogue", [](Damaged& d) { d.Header(kA)[4] = 9; },
     "zonari A: the catalogue header claims 9 catalogue sectors, the table gives 4"},
    {"header of another zonari", [](Damaged& d) { d.Header(kA)[5] = 'Q'; },
     "zonari A: the catalogue header names zonari Q at cylinder 1, the table zonari A at cylinder 1 "
     "(wrong geometry?)"},
    {"entry in the catalogue", [](Damaged& d) { PutLe16(d.Slot(kA, 1) + 22, 2); },
     "zonari A: file again lies in the catalogue (sector 2)"},
    {"entry past next free (the erase that wrapped)", [](Damaged& d) { d.Slot(kA, 1)[24] = 255; },
     "zonari A: file again reaches past the next free sector 7"},
    {"entries over each other", [](Damaged& d) { PutLe16(d.Slot(kA, 1) + 22, 5); },
     "zonari A: files alpha and again overlap"},
    {"table: no catalogue", [](Damaged& d) { d.Table()[3] = 0; },
     "zonari A: the table gives it no catalogue sector"},
    {"table: smaller than its catalogue", [](Damaged& d) { PutLe16(d.Table() + 4, 2); },
     "zonari A: its catalogue of 4 sectors is larger than the zonari (2 sectors)"},
    {"table: on the table", [](Damaged& d) { PutLe16(d.Table() + 1, 0); },
     "zonari A: its catalogue lies on the zonari table (start cylinder 0)"},
    {"table: catalogue shared", [](Damaged& d) { PutLe16(d.Table() + 1, 5); },
     "zonari A: it shares its catalogue with zonari B"},
    {"table: over the next zonari", [](Damaged& d) { PutLe16(d.Table() + 4, 300); },
     "zonari A: it overlaps zonari B"},
};

ImportResult ImportBin(FilesWorld& w) {
    w.storage.Put("a.bin", Bytes(600, 0x5A));
    return ImportOneFile(w.volume, w.Geometry(), w.state->Names, w.storage, "a.bin", "a.bin");
}

TEST(ZonariBounds, ImportAndEraseRefuseADamagedZonariAndWriteNothing) {
    for (const Case& c : kCases) {
        Damaged d;
        c.damage(d);
        d.w.Open();
        const Bytes before = d.w.VolumeBytes();
        const ImportResult r = ImportBin(d.w);
        EXPECT_TRUE(r.stored.empty()) << c.what;
        ASSERT_EQ(r.refusal, Msg::ZonariDamaged) << c.what;
        EXPECT_EQ(r.fault, c.fault) << c.what;
        EXPECT_FALSE(r.mediumFailed) << c.what;   // the next file may go to a sound zonari
        const EraseStep e = EraseCatalogueFile(d.w.volume, d.w.Geometry(), SelectionItem{1, kA});
        EXPECT_EQ(e.outcome, EraseOutcome::Damaged) << c.what;
        EXPECT_EQ(e.fault, c.fault) << c.what;
        EXPECT_EQ(d.w.VolumeBytes(), before) << c.what << ": the medium changed";
    }
}

TEST(ZonariBounds, SoundZonarisBesideADamagedOneStillTakeFiles) {
    Damaged d;
    PutLe16(d.Header(kA) + 0, 1);
    d.w.Open();
    d.w.storage.Put("b.bin", Bytes(600, 0x5B));
    const ImportResult r = ImportOneFile(d.w.volume, d.w.Geometry(), d.w.state->Names, d.w.storage, "b.bin", "b.bin");
    EXPECT_EQ(r.stored.size(), 1u);
    EXPECT_FALSE(r.refusal);

    // Over the next zonari: both are refused, each naming the other.
    Damaged o;
    PutLe16(o.Table() + 4, 300);
    o.w.Open();
    o.w.storage.Put("b.bin", Bytes(600, 0x5B));
    const ImportResult rb = ImportOneFile(o.w.volume, o.w.Geometry(), o.w.state->Names, o.w.storage, "b.bin", "b.bin");
    EXPECT_EQ(rb.fault, "zonari B: it overlaps zonari A");
}

TEST(ZonariBounds, AZonariOfNoCylindersTakesNothingAndLeavesTheNextAlone) {
    // As init lays out a zonari of 0 cylinders: size 0, at the next one's place.
    Damaged d;
    uint8_t* a = d.Table();
    PutLe16(a + 4, 0);
    d.w.Open();
    const Bytes before = d.w.VolumeBytes();
    EXPECT_EQ(ImportBin(d.w).refusal, Msg::NoPlaceInZonari);
    EXPECT_EQ(EraseCatalogueFile(d.w.volume, d.w.Geometry(), SelectionItem{0, kA}).outcome, EraseOutcome::NotInCatalogue);
    EXPECT_EQ(d.w.VolumeBytes(), before);
    // Nothing of the catalogue at its place is A's: none of it is listed.
    LoadCatalogue(d.w.volume, d.w.Geometry(), kA);
    EXPECT_EQ(CatalogueBytes(d.w.volume, kA), 0u);
    d.w.storage.Put("b.bin", Bytes(600, 0x5B));
    EXPECT_EQ(ImportOneFile(d.w.volume, d.w.Geometry(), d.w.state->Names, d.w.storage, "b.bin", "b.bin").stored.size(), 1u);
}

TEST(ZonariBounds, AMediumTooShortForTheZonariIsRefusedBeforeAnyWrite) {
    // The card or image ends inside zonari A (sector 200 of its 64 to 319);
    // an HDF's sectors start after its 128-byte header.
    const struct {
        Layout layout;
        std::size_t header;
        const char* fault;
    } cases[] = {
        {Layout::Drive512, 0, "zonari A: it reaches past the end of the drive (sector 319 of 200)"},
        {Layout::Raw, 0, "zonari A: it reaches past the end of the image (sector 319 of 200)"},
        {Layout::Hdf, 128, "zonari A: it reaches past the end of the image (sector 319 of 200)"},
    };
    for (const auto& c : cases) {
        Damaged d(c.layout);
        d.w.Open();
        const std::size_t length = c.header + 200 * 512;
        d.w.storage.Get("vol")->bytes.resize(length);
        const ImportResult r = ImportBin(d.w);
        EXPECT_EQ(r.refusal, Msg::ZonariDamaged) << c.fault;
        EXPECT_EQ(r.fault, c.fault);
        EXPECT_EQ(d.w.storage.Get("vol")->bytes.size(), length) << c.fault;
        // Zonari B lies inside the medium no more either; a medium long
        // enough for both takes the file.
        d.w.storage.Get("vol")->bytes.resize(c.header + 600 * 512);
        EXPECT_FALSE(ImportBin(d.w).refusal) << c.fault;
    }
}

TEST(ZonariBounds, ExportSavesTheFilesInsideAndNamesTheOneOutside) {
    Damaged d;
    // again points past A's end, into B's catalogue.
    PutLe16(d.Slot(kA, 1) + 22, 254);
    d.Slot(kA, 1)[24] = 4;
    d.w.Open();
    AppState& s = *d.w.state;
    Volume& v = d.w.volume;
    // Still listed: the catalogue lies inside A.
    LoadCatalogue(v, GeometryOf(s), kA);
    EXPECT_EQ(CatalogueLines(v.CatBuffer.data(), CatalogueBytes(v, kA), 512).size(), 2u);

    s.Browser.SelectionCount = 2;
    s.Browser.Selection[0] = SelectionItem{0, kA};
    s.Browser.Selection[1] = SelectionItem{1, kA};
    d.w.storage.journaling = true;
    const ExportResult r = ExportSelection(v, s, d.w.storage, "out", true);
    EXPECT_EQ(r.saved, std::vector<std::string>{"out/alpha.bin"});
    EXPECT_EQ(OutsideLines(r),
              std::vector<std::string>{"zonari A: file again lies outside the zonari (sectors 254 to 257 of 256)"});
    EXPECT_EQ(d.w.storage.Get("out/alpha.bin")->bytes, Bytes(700, 0xA1));
    for (const StorageRecord& rec : d.w.storage.journal)
        if (rec.kind == StorageRecord::Kind::Read && rec.path == "vol")
            EXPECT_LT(rec.offset, 320u * 512) << "read beyond zonari A";
}

}  // namespace
}  // namespace zxft
