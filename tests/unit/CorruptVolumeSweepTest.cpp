// Volumes damaged the way old cards are: random table entries, catalogue
// headers and entries, seeded so every run sees the same 800 volumes. On
// each, files are imported, the last file of zonari A erased and every file
// of A exported, and what reached the medium is judged from the journal of
// the storage: no write outside the zonari taken, none over its catalogue
// or into another zonari, no NextFree wrapped, no file read from outside
// its zonari.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>

#include "common/Bytes.h"
#include "tests/support/FilesFixture.h"
#include "tests/support/VolumeInvariants.h"
#include "zonari/Erase.h"
#include "zonari/Export.h"
#include "zonari/Import.h"
#include "zonari/VolumeOpen.h"

namespace zxft {
namespace {

using test::Bytes;
using test::FilesWorld;
using test::MediumLayout;
using test::ZonariPlace;

constexpr int kA = 0, kB = 1, kH = 7, kR = 17;

struct Figures {
    int imports = 0, stored = 0, refused = 0;
    int outside = 0, overCatalogue = 0, intoOther = 0;
    int erases = 0, eraseOutside = 0, wrapped = 0;
    int exports = 0, readOutside = 0;
};

Bytes Pattern(std::size_t n, uint8_t seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}

// Byte offset in the raw medium of the field of table entry z.
std::size_t TableField(const MediumLayout& m, int z, int field) { return z * m.entrySize + field; }
std::size_t SectorByte(const MediumLayout& m, uint64_t sector, int byte) {
    return m.imageOffset + sector * m.sectorSize + byte;
}

// A damaged start cylinder can put a zonari's catalogue past the end of the
// medium; a damage aimed there changes nothing rather than writing past the buffer.
void Put16(Bytes& b, std::size_t at, uint16_t v) {
    if (at + 2 <= b.size()) PutLe16(b.data() + at, v);
}
void Put8(Bytes& b, std::size_t at, uint8_t v) {
    if (at < b.size()) b[at] = v;
}

// One random damage to the table entry, header or an entry of zonari z.
void Damage(Bytes& vol, const MediumLayout& m, int z, std::mt19937& rng) {
    const auto places = test::ZonariPlaces(vol, m);
    const ZonariPlace& p = places[z];
    auto pick = [&](std::initializer_list<int> choices) {
        std::vector<int> v(choices);
        return v[rng() % v.size()];
    };
    const int size = static_cast<int>(p.sizeSectors), cat = static_cast<int>(p.catSectors);
    const uint16_t start = GetLe16(vol.data() + TableField(m, z, 1));
    const int neighbour = (z + 1 + rng() % 3) % 36;
    const uint16_t nstart = GetLe16(vol.data() + TableField(m, neighbour, 1));
    switch (rng() % 9) {
        case 0:  // table: start cylinder
            Put16(vol, TableField(m, z, 1),
                  static_cast<uint16_t>(pick({0, start - 1, start + 1, nstart, int(rng() % 90)})));
            break;
        case 1:  // table: catalogue sectors
            Put8(vol, TableField(m, z, 3), static_cast<uint8_t>(pick({0, 1, 2, cat + 1, cat + 5, 255, int(rng() % 256)})));
            break;
        case 2:  // table: size
            Put16(vol, TableField(m, z, 4),
                  static_cast<uint16_t>(pick({0, 1, cat, size - 1, size + 50, 65535, int(rng() % 400)})));
            break;
        case 3:  // header: next free
            Put16(vol, SectorByte(m, p.first, 0),
                  static_cast<uint16_t>(pick({0, 1, cat - 1, size, size + 1, 65535, int(rng() % 300)})));
            break;
        case 4:  // header: size
            Put16(vol, SectorByte(m, p.first, 2),
                  static_cast<uint16_t>(pick({size + 10, 65535, int(rng() % 400)})));
            break;
        case 5:  // header: catalogue sectors
            Put8(vol, SectorByte(m, p.first, 4), static_cast<uint8_t>(pick({0, cat + 2, 255, int(rng() % 256)})));
            break;
        case 6:  // entry: file start
        case 7: {  // entry: file sectors
            const int slot = rng() % 2;
            const std::size_t e = SectorByte(m, p.first + 1, 32 * slot);
            if (e + 1 >= vol.size() || vol[e + 1] == 0) break;
            if (rng() % 2 == 0)
                Put16(vol, e + 22, static_cast<uint16_t>(pick({0, 1, cat - 1, size - 1, int(rng() % 300)})));
            else
                Put8(vol, e + 24, static_cast<uint8_t>(pick({255, 200, int(rng() % 256)})));
            break;
        }
        case 8:  // header: letter or start of another zonari
            if (rng() % 2 == 0)
                Put8(vol, SectorByte(m, p.first, 5), static_cast<uint8_t>('A' + rng() % 26));
            else
                Put16(vol, SectorByte(m, p.first, 6), static_cast<uint16_t>(rng() % 90));
            break;
    }
}

bool Inside(uint64_t from, uint64_t end, uint64_t lo, uint64_t hi) { return from >= lo && end <= hi; }
bool Touches(uint64_t from, uint64_t end, uint64_t lo, uint64_t hi) { return from < hi && lo < end; }

// Judges the writes of one import into the zonaris `targets` against the
// table before it.
void JudgeImport(const Bytes& before, const Bytes& after, const MediumLayout& m,
                 const std::vector<StorageRecord>& journal, const std::set<int>& targets,
                 Figures& f) {
    const auto places = test::ZonariPlaces(before, m);
    bool outside = false, intoOther = false, overCatalogue = false;
    for (const StorageRecord& w : journal) {
        if (w.kind != StorageRecord::Kind::Write || w.path != "vol") continue;
        const auto [from, end] = test::WrittenSectors(m, w.offset, w.length);
        bool inTarget = false;
        for (int z : targets)
            if (Inside(from, end, places[z].first, places[z].first + places[z].sizeSectors) &&
                places[z].sizeSectors > 0)
                inTarget = true;
        if (!inTarget || Touches(from, end, 0, 3)) outside = true;
        for (int z = 0; z < 36; ++z)
            if (!targets.count(z) && places[z].sizeSectors > 0 &&
                Touches(from, end, places[z].first, places[z].first + places[z].sizeSectors))
                intoOther = true;
    }
    // The catalogue of a target may change in its NextFree field and in
    // its first empty slot, which takes the new entry; nowhere else.
    for (int z : targets) {
        const ZonariPlace& p = places[z];
        bool firstEmptySeen = false;
        for (uint32_t k = 0; k < p.catSectors; ++k) {
            const Bytes a = test::LogicalSector(before, m, p.first + k);
            const Bytes b = test::LogicalSector(after, m, p.first + k);
            if (k == 0) {
                if (!std::equal(a.begin() + 2, a.end(), b.begin() + 2)) overCatalogue = true;
                continue;
            }
            for (uint32_t e = 0; e < m.sectorSize; e += 32) {
                const bool firstEmpty = !firstEmptySeen && a[e + 1] == 0;
                if (a[e + 1] == 0) firstEmptySeen = true;
                if (!firstEmpty && !std::equal(a.begin() + e, a.begin() + e + 32, b.begin() + e))
                    overCatalogue = true;
            }
        }
    }
    f.outside += outside;
    f.intoOther += intoOther;
    f.overCatalogue += overCatalogue;
}

TEST(CorruptVolumeSweep, NoWriteOrReadLeavesTheZonariOrWrapsNextFree) {
    FilesWorld w(test::Layout::Raw, 2, 3, 64);
    w.builder.AddFile(kA, "alpha", 3, Pattern(1500, 1));
    w.builder.AddFile(kA, "again", 3, Pattern(700, 2));
    w.builder.AddFile(kB, "beta", 3, Pattern(2000, 3));
    w.builder.AddFile(kH, "hotel", 3, Pattern(600, 4));
    w.builder.AddFile(kR, "romeo", 0, Pattern(900, 5));
    w.Open();
    const MediumLayout m = MediumLayout::Of(w.volume, *w.state);
    const Bytes base = w.VolumeBytes();

    w.storage.Put("abin.bin", Pattern(700, 9));
    w.storage.Put("bscreen.scr", Pattern(6912, 10));
    const Bytes rocket = Pattern(1200, 11);
    Bytes tape = test::TapHeader(3, "rocket", 1200, 32768, 0);
    const Bytes data = test::TapBlock(0xFF, rocket);
    tape.insert(tape.end(), data.begin(), data.end());
    const Bytes loose = test::TapBlock(0xFF, Pattern(300, 12));
    tape.insert(tape.end(), loose.begin(), loose.end());
    w.storage.Put("rtape.tap", tape);
    const std::pair<const char*, std::set<int>> imports[] = {
        {"abin.bin", {kA}}, {"bscreen.scr", {kB}}, {"rtape.tap", {kR, kH}}};

    std::mt19937 rng(11);
    Figures f;
    AppState& s = *w.state;
    Volume& v = w.volume;
    for (int trial = 0; trial < 800; ++trial) {
        Bytes vol = base;
        const int damages = 1 + rng() % 3;
        for (int d = 0; d < damages; ++d) {
            const int targets[] = {kA, kB, kH, kR};
            Damage(vol, m, targets[rng() % 4], rng);
        }
        w.storage.Put("vol", vol);
        s = AppState();
        s.SourceIndex = kSourceImage;
        s.SourcePath = "vol";
        s.ImageFormat = kFormatRaw;
        s.Heads = 1;
        s.SectorsPerTrack = 64;
        ASSERT_TRUE(OpenVolume(v, s, w.services));
        w.storage.journaling = true;

        for (const auto& [name, targets] : imports) {
            const Bytes before = w.storage.Get("vol")->bytes;
            w.storage.journal.clear();
            const ImportResult r = ImportOneFile(v, GeometryOf(s), s.Names, w.storage, name, name);
            ++f.imports;
            if (r.stored.empty()) ++f.refused;
            else ++f.stored;
            JudgeImport(before, w.storage.Get("vol")->bytes, m, w.storage.journal, targets, f);
        }

        // Erase the file in the last used slot of A, as the table bounds it.
        {
            const Bytes before = w.storage.Get("vol")->bytes;
            const ZonariPlace a = test::ZonariPlaces(before, m)[kA];
            int last = -1;
            for (uint32_t k = 0; a.catSectors > 0 && k < (a.catSectors - 1) * (m.sectorSize / 32); ++k) {
                if (test::LogicalSector(before, m, a.first + 1 + k / 16)[(k % 16) * 32 + 1] == 0) break;
                last = static_cast<int>(k);
            }
            if (last >= 0) {
                w.storage.journal.clear();
                const EraseStep step = EraseCatalogueFile(v, GeometryOf(s), SelectionItem{last, kA});
                ++f.erases;
                bool outside = false;
                for (const StorageRecord& r : w.storage.journal) {
                    if (r.kind != StorageRecord::Kind::Write) continue;
                    const auto [from, end] = test::WrittenSectors(m, r.offset, r.length);
                    if (!Inside(from, end, a.first, a.first + std::min(a.catSectors, a.sizeSectors)) ||
                        Touches(from, end, 0, 3))
                        outside = true;
                }
                f.eraseOutside += outside;
                if (step.outcome == EraseOutcome::Erased) {
                    const uint16_t next =
                        GetLe16(test::LogicalSector(w.storage.Get("vol")->bytes, m, a.first).data());
                    if (next < a.catSectors || next > a.sizeSectors) ++f.wrapped;
                }
            }
        }

        // Export every slot of A: no file sector may be read from outside A.
        {
            const ZonariPlace a = test::ZonariPlaces(w.storage.Get("vol")->bytes, m)[kA];
            s.Browser.SelectionCount = 4;
            for (int k = 0; k < 4; ++k) s.Browser.Selection[k] = SelectionItem{k, kA};
            w.storage.journal.clear();
            ExportSelection(v, s, w.storage, "out", false);
            ++f.exports;
            bool outside = false;
            for (const StorageRecord& r : w.storage.journal) {
                if (r.kind != StorageRecord::Kind::Read || r.path != "vol") continue;
                const auto [from, end] = test::WrittenSectors(m, r.offset, r.length);
                // Reads from the zonari's first sector are of its catalogue.
                if (from != a.first && !Inside(from, end, a.first, a.first + a.sizeSectors))
                    outside = true;
            }
            f.readOutside += outside;
        }
        w.storage.journaling = false;
    }
    std::printf("corrupt volumes: 800, imports %d (stored %d, refused %d), writes outside the zonari %d, "
                "over its catalogue %d, into another zonari %d; erases %d (writes outside %d, NextFree "
                "out of range %d); exports %d (reads outside %d)\n",
                f.imports, f.stored, f.refused, f.outside, f.overCatalogue, f.intoOther, f.erases,
                f.eraseOutside, f.wrapped, f.exports, f.readOutside);
    EXPECT_EQ(f.outside, 0);
    EXPECT_EQ(f.overCatalogue, 0);
    EXPECT_EQ(f.intoOther, 0);
    EXPECT_EQ(f.eraseOutside, 0);
    EXPECT_EQ(f.wrapped, 0);
    EXPECT_EQ(f.readOutside, 0);
    EXPECT_GT(f.stored, 0);   // sound zonaris still take files
}

}  // namespace
}  // namespace zxft
