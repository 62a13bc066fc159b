// Two volumes open at once in one process: each owns its table, catalogue
// and buffers, so work on one never lands in the other, nor reads the
// other's catalogue as its own. The volumes differ in sector size, so that
// anything one took from the other (a size, an offset, a buffer) shows.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/FilesFixture.h"
#include "tests/support/VolumeInvariants.h"
#include "zonari/Catalogue.h"
#include "zonari/Erase.h"
#include "zonari/Import.h"

namespace zxft {
namespace {

using test::Bytes;
using test::FilesWorld;
using test::Layout;
using test::Pad;
using test::Pattern;

// "Z:name" as VolumeInvariants keys a listed file: the zonari the first
// character names and the 15-byte name a plain file gets.
std::string Key(const std::string& pcName) {
    const std::string base = pcName.substr(0, pcName.size() - 4);
    return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(base[0])))) + ":" +
           Pad(base);
}

// The files the volume's bytes list, judged apart from the code that wrote them.
std::map<std::string, Bytes> Listed(const FilesWorld& w) {
    const test::VolumeReport r =
        test::CheckVolume(w.VolumeBytes(), test::MediumLayout::Of(w.volume, *w.state));
    EXPECT_TRUE(r.initialised);
    EXPECT_TRUE(r.faults.empty()) << r.faults.front();
    std::map<std::string, Bytes> files;
    for (const test::ListedFile& f : r.files) files[test::FileKey(f)] = f.data;
    return files;
}

TEST(TwoVolumes, ImportsIntoBothInTurnEachStayInTheirOwnVolume) {
    MemoryStorageProvider storage;
    FilesWorld one("one.img", storage, Layout::Raw);
    FilesWorld two("two.hdf", storage, Layout::Hdf256);
    ASSERT_EQ(one.volume.SectorSize(), 512u);
    ASSERT_EQ(two.volume.SectorSize(), 256u);

    // One PC file into each volume in turn, the same zonari in both at
    // first, then each its own; the same name goes into both.
    const std::vector<std::pair<std::string, Bytes>> intoOne = {
        {"alpha.bin", Pattern(700, 1)}, {"amber.bin", Pattern(1500, 3)},
        {"same.bin", Pattern(90, 5)},   {"beta.scr", Pattern(6912, 7)}};
    const std::vector<std::pair<std::string, Bytes>> intoTwo = {
        {"apple.bin", Pattern(300, 2)}, {"cedar.bin", Pattern(2600, 4)},
        {"same.bin", Pattern(40, 6)},   {"crane.scr", Pattern(6912, 8)}};
    std::map<std::string, Bytes> wantOne, wantTwo;
    for (std::size_t i = 0; i < intoOne.size(); ++i) {
        const auto& [nameOne, dataOne] = intoOne[i];
        ASSERT_EQ(test::Import(one, nameOne, dataOne).stored.size(), 1u) << nameOne;
        wantOne[Key(nameOne)] = dataOne;
        const int heldByOne = one.volume.CatZonari;

        const auto& [nameTwo, dataTwo] = intoTwo[i];
        ASSERT_EQ(test::Import(two, nameTwo, dataTwo).stored.size(), 1u) << nameTwo;
        wantTwo[Key(nameTwo)] = dataTwo;

        // Each volume still holds the catalogue it loaded last, its own.
        EXPECT_EQ(one.volume.CatZonari, heldByOne) << nameTwo;
        EXPECT_EQ(ReadCatHeader(one.volume.CatBuffer.data()).Letter, 'A' + heldByOne) << nameTwo;
        EXPECT_EQ(ReadCatHeader(two.volume.CatBuffer.data()).Letter, 'A' + two.volume.CatZonari);
    }
    EXPECT_EQ(Listed(one), wantOne);
    EXPECT_EQ(Listed(two), wantTwo);

    // An erase in one leaves the other as it was, down to the byte.
    const Bytes twoBefore = two.VolumeBytes();
    ASSERT_EQ(EraseCatalogueFile(one.volume, one.Geometry(), SelectionItem{0, 1}).outcome,
              EraseOutcome::Erased);   // beta, the only file of B in one
    wantOne.erase(Key("beta.scr"));
    EXPECT_EQ(Listed(one), wantOne);
    EXPECT_EQ(two.VolumeBytes(), twoBefore);
}

// What CatBuffer holds is known: a write over the loaded catalogue's
// sectors from elsewhere, or a load that fails, leaves it no zonari's.
TEST(TwoVolumes, TheLoadedCatalogueIsForgottenWhenItsSectorsAreOverwritten) {
    FilesWorld w;
    ASSERT_TRUE(LoadCatalogue(w.volume, w.Geometry(), 2));
    EXPECT_EQ(w.volume.CatZonari, 2);
    const uint64_t first = ZonariFirstSector(w.Geometry(), TableEntry(w.volume, 2));
    const Bytes other(w.volume.SectorSize(), 0);
    // Another zonari's sectors leave it known.
    ASSERT_TRUE(WriteVolumeSector(w.volume, first + TableEntry(w.volume, 2).SizeSectors, other.data()));
    EXPECT_EQ(w.volume.CatZonari, 2);
    ASSERT_TRUE(WriteVolumeSector(w.volume, first + 1, other.data()));
    EXPECT_EQ(w.volume.CatZonari, kNoZonari);

    ASSERT_TRUE(LoadCatalogue(w.volume, w.Geometry(), 2));
    w.storage.faults.failAt = w.storage.faults.calls + 1;
    EXPECT_FALSE(LoadCatalogue(w.volume, w.Geometry(), 3));
    EXPECT_EQ(w.volume.CatZonari, kNoZonari);
}

}  // namespace
}  // namespace zxft
