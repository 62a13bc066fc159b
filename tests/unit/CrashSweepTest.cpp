// A crash or a power loss in the middle of import, erase and init, tried at
// every write the way embedded databases are tested: each operation runs
// once against the journaled in-memory storage, then the medium is rebuilt
// as it stood after its first N writes, for every N, and also with any of
// the writes since the last flush lost (a disk may reorder what it was not
// told to keep in order). Each medium must open, list only whole files with
// the data imported, keep its headers in agreement with its entries, and
// take a further import without harm to what it lists. An init cut short
// leaves the old layout or a medium that reads as not initialised.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <set>

#include "init/LayoutPlan.h"
#include "init/LayoutWriter.h"
#include "tests/support/FilesFixture.h"
#include "tests/support/VolumeInvariants.h"
#include "outcomes/Outcomes.h"
#include "zonari/CompactErase.h"
#include "zonari/Erase.h"
#include "zonari/VolumeCheck.h"
#include "zonari/VolumeRepair.h"
#include "zonari/Import.h"
#include "zonari/VolumeOpen.h"

namespace zxft {
namespace {

using test::Bytes;
using test::Layout;
using test::MediumLayout;

constexpr int kA = 0, kH = 7;

Bytes Pattern(std::size_t n, uint8_t seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 11 + i / 256);
    return b;
}

// A medium in memory opened as the browser and the command line open it.
struct Medium {
    MemoryStorageProvider storage;
    MemoryDriveProber drives;
    Services services{storage, drives};
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    Volume volume;
    CylinderGeometry Geometry() const { return GeometryOf(*state); }

    void Open(const Bytes& bytes, Layout layout, uint32_t spt) {
        const bool drive = IsDriveLayout(layout);
        storage.Put("vol", bytes, drive);
        AppState& s = *state;
        s = AppState();
        s.SourceIndex = drive ? 3 : kSourceImage;
        s.DrivePath = "vol";
        s.SourcePath = "vol";
        s.ImageFormat = ImageFormatOf(layout);
        s.Heads = 1;
        s.SectorsPerTrack = spt;
        OpenVolume(volume, s, services);
    }
    Bytes& Bytes_() { return storage.Get("vol")->bytes; }
};

// The writes of one run and the flushes between them, on the volume only.
struct Journal {
    std::vector<StorageRecord> records;
    std::vector<std::size_t> writes;   // indices of the writes in records

    explicit Journal(const std::vector<StorageRecord>& all) {
        for (const StorageRecord& r : all)
            if (r.path == "vol" && r.kind != StorageRecord::Kind::Read) {
                if (r.kind == StorageRecord::Kind::Write) writes.push_back(records.size());
                records.push_back(r);
            }
    }
    // Writes known to be on the medium when the first n were issued: those
    // before the last flush that came before the n-th.
    std::size_t Durable(std::size_t n) const {
        if (n == 0) return 0;
        std::size_t durable = 0, seen = 0;
        for (std::size_t i = 0; i <= writes[n - 1]; ++i) {
            if (records[i].kind == StorageRecord::Kind::Write) ++seen;
            else durable = seen;
        }
        return durable;
    }
    Bytes Apply(Bytes medium, std::size_t n, const std::set<std::size_t>& lost) const {
        for (std::size_t k = 0; k < n; ++k) {
            if (lost.count(k)) continue;
            const StorageRecord& w = records[writes[k]];
            if (medium.size() < w.offset + w.length) medium.resize(w.offset + w.length, 0);
            std::copy(w.bytes.begin(), w.bytes.end(), medium.begin() + w.offset);
        }
        return medium;
    }
};

struct SweepFigures {
    int points = 0;       // crash points (write counts) tried
    int media = 0;        // media checked, with the lost-write variants
    int violations = 0;
};

// Every crash point of the journal, with the in-flight writes lost in every
// combination (random ones when there are many).
template <typename Check>
void Sweep(const Bytes& original, const Journal& j, std::mt19937& rng, SweepFigures& f, Check check) {
    for (std::size_t n = 0; n <= j.writes.size(); ++n) {
        ++f.points;
        const std::size_t durable = j.Durable(n);
        const std::size_t inFlight = n - durable;
        std::vector<std::set<std::size_t>> variants{{}};
        if (inFlight > 0 && inFlight <= 4) {
            for (unsigned mask = 1; mask < (1u << inFlight); ++mask) {
                std::set<std::size_t> lost;
                for (std::size_t b = 0; b < inFlight; ++b)
                    if (mask & (1u << b)) lost.insert(durable + b);
                variants.push_back(lost);
            }
        } else if (inFlight > 4) {
            for (int v = 0; v < 6; ++v) {
                std::set<std::size_t> lost;
                for (std::size_t b = durable; b < n; ++b)
                    if (rng() % 2) lost.insert(b);
                variants.push_back(lost);
            }
        }
        for (const auto& lost : variants) {
            ++f.media;
            const std::string why = check(j.Apply(original, n, lost));
            if (!why.empty()) {
                ++f.violations;
                ADD_FAILURE() << "after " << n << " of " << j.writes.size() << " writes ("
                              << lost.size() << " lost): " << why;
            }
        }
    }
}

std::map<std::string, Bytes> FilesOf(const Bytes& medium, const MediumLayout& m) {
    std::map<std::string, Bytes> out;
    for (const auto& f : test::CheckVolume(medium, m).files) out[test::FileKey(f)] = f.data;
    return out;
}

// The checks of a volume after a crash: sound, only known files with their
// data (those of `must` all there), and a further import harms none of it.
std::string CheckFiles(Medium& after, const Bytes& medium, Layout layout, uint32_t spt,
                       const MediumLayout& m, const std::map<std::string, Bytes>& known,
                       const std::map<std::string, Bytes>& must) {
    const test::VolumeReport r = test::CheckVolume(medium, m);
    if (!r.initialised) return "the volume no longer opens as a zonari volume";
    if (!r.faults.empty()) return r.faults.front();
    std::map<std::string, Bytes> listed;
    for (const auto& f : r.files) {
        const std::string key = test::FileKey(f);
        auto it = known.find(key);
        if (it == known.end()) return "unknown file " + key;
        if (it->second != f.data) return "file " + key + " does not hold its data";
        listed[key] = f.data;
    }
    for (const auto& [key, data] : must)
        if (!listed.count(key)) return "file " + key + " was lost";

    after.Open(medium, layout, spt);
    after.storage.Put("apres.bin", Pattern(1000, 77));
    const ImportResult imp = ImportOneFile(after.volume, after.Geometry(), after.state->Names, after.storage, "apres.bin", "apres.bin");
    if (imp.stored.empty()) return "a further import was refused";
    const test::VolumeReport again = test::CheckVolume(after.Bytes_(), m);
    if (!again.faults.empty()) return "after a further import: " + again.faults.front();
    std::map<std::string, Bytes> now;
    for (const auto& f : again.files) now[test::FileKey(f)] = f.data;
    for (const auto& [key, data] : listed)
        if (now[key] != data) return "a further import overwrote " + key;
    if (now["A:apres          "] != Pattern(1000, 77)) return "the further import lost its data";
    return {};
}

class CrashSweep : public ::testing::TestWithParam<Layout> {};

// Zonari A with three files, H with one; 64 sectors a cylinder, 4 cylinders a zonari.
void Populate(test::FilesWorld& w) {
    w.builder.AddFile(kA, "alpha", 3, Pattern(1500, 1));
    w.builder.AddFile(kA, "bravo", 3, Pattern(700, 2));
    w.builder.AddFile(kA, "charlie", 0, Pattern(300, 3));
    w.builder.AddFile(kH, "hotel", 3, Pattern(2000, 4));
    w.Open();
}

TEST_P(CrashSweep, ImportAndEraseLoseAtMostTheFileAtHand) {
    const Layout layout = GetParam();
    std::mt19937 rng(13);
    SweepFigures imports, erases;
    Medium after;

    {   // import: a plain file, a screen and a tape of a header, its data and a loose block
        test::FilesWorld w(layout, 4, 3, 64);
        Populate(w);
        const MediumLayout m = MediumLayout::Of(w.volume, *w.state);
        const Bytes original = w.VolumeBytes();
        Bytes tape = test::TapHeader(3, "anchor", 1200, 32768, 0);
        for (const Bytes& b : {test::TapBlock(0xFF, Pattern(1200, 5)), test::TapBlock(0xFF, Pattern(600, 6))})
            tape.insert(tape.end(), b.begin(), b.end());
        w.storage.Put("apple.bin", Pattern(900, 7));
        w.storage.Put("ascreen.scr", Pattern(6912, 8));
        w.storage.Put("atape.tap", tape);
        w.storage.journaling = true;
        for (const char* name : {"apple.bin", "ascreen.scr", "atape.tap"}) {
            const ImportResult r = ImportOneFile(w.volume, w.Geometry(), w.state->Names, w.storage, name, name);
            ASSERT_FALSE(r.refusal) << name;
        }
        const Journal j(w.storage.journal);
        std::map<std::string, Bytes> known = FilesOf(original, m);
        const std::map<std::string, Bytes> must = known;
        for (const auto& [k, v] : FilesOf(w.VolumeBytes(), m)) known[k] = v;
        ASSERT_EQ(known.size(), must.size() + 4);
        Sweep(original, j, rng, imports, [&](const Bytes& medium) {
            return CheckFiles(after, medium, layout, 64, m, known, must);
        });
    }
    {   // erase: the last file of A, then the one before it
        test::FilesWorld w(layout, 4, 3, 64);
        Populate(w);
        const MediumLayout m = MediumLayout::Of(w.volume, *w.state);
        const Bytes original = w.VolumeBytes();
        w.storage.journaling = true;
        ASSERT_EQ(EraseCatalogueFile(w.volume, w.Geometry(), SelectionItem{2, kA}).outcome, EraseOutcome::Erased);
        ASSERT_EQ(EraseCatalogueFile(w.volume, w.Geometry(), SelectionItem{1, kA}).outcome, EraseOutcome::Erased);
        const Journal j(w.storage.journal);
        const std::map<std::string, Bytes> known = FilesOf(original, m);
        std::map<std::string, Bytes> must = FilesOf(w.VolumeBytes(), m);
        Sweep(original, j, rng, erases, [&](const Bytes& medium) {
            return CheckFiles(after, medium, layout, 64, m, known, must);
        });
    }
    std::printf("crash sweep (%s): import %d write points, %d media checked, %d violations; erase %d "
                "write points, %d media, %d violations\n",
                layout == Layout::Raw ? "RAW image" : "8-bit drive", imports.points, imports.media,
                imports.violations, erases.points, erases.media, erases.violations);
    EXPECT_EQ(imports.violations + erases.violations, 0);
}

// Compaction moves every file after the erased one twice; cut at any of
// its writes, the volume must list only whole files, lose none but the one
// erased, and be one that check finds sound (leaked space allowed).
TEST_P(CrashSweep, CompactionLosesOnlyTheErasedFile) {
    const Layout layout = GetParam();
    std::mt19937 rng(19);
    SweepFigures f;
    Medium after;
    for (const int slot : {0, 1}) {
        test::FilesWorld w(layout, 4, 3, 64);
        w.builder.CopyTable();
        Populate(w);
        const MediumLayout m = MediumLayout::Of(w.volume, *w.state);
        const Bytes original = w.VolumeBytes();
        w.storage.journaling = true;
        ASSERT_EQ(CompactErase(w.volume, w.Geometry(), SelectionItem{slot, kA}).outcome, EraseOutcome::Erased);
        const Journal j(w.storage.journal);
        const std::map<std::string, Bytes> known = FilesOf(original, m);
        const std::map<std::string, Bytes> must = FilesOf(w.VolumeBytes(), m);
        ASSERT_EQ(must.size(), known.size() - 1);
        Sweep(original, j, rng, f, [&](const Bytes& medium) -> std::string {
            after.Open(medium, layout, 64);
            const VolumeCheckResult c = CheckWholeVolume(after.volume, after.Geometry());
            if (!c.Sound()) return "check: " + CheckFaultText(c.faults.front(), false, false);
            after.volume.Close();
            return CheckFiles(after, medium, layout, 64, m, known, must);
        });
    }
    std::printf("crash sweep (%s): compaction %d write points, %d media checked, %d violations\n",
                layout == Layout::Raw ? "RAW image" : "8-bit drive", f.points, f.media, f.violations);
    EXPECT_EQ(f.violations, 0);
}

// A repair cut at any of its writes keeps every file and finds no more
// damage than there was.
TEST_P(CrashSweep, RepairLosesNothing) {
    const Layout layout = GetParam();
    std::mt19937 rng(23);
    SweepFigures f;
    Medium after;
    test::FilesWorld w(layout, 4, 3, 64);
    w.builder.CopyTable();
    Populate(w);
    w.builder.Logical(2)[30] ^= 0x04;   // the copy differs
    CatHeader h = w.builder.Header(kA);
    h.NextFree += 5;                     // space leaked in A
    w.builder.SetHeader(kA, h);
    CatHeader hh = w.builder.Header(kH);
    hh.NextFree += 2;                    // and in H
    w.builder.SetHeader(kH, hh);
    w.Open();
    const MediumLayout m = MediumLayout::Of(w.volume, *w.state);
    const Bytes original = w.VolumeBytes();
    const VolumeCheckResult found = CheckWholeVolume(w.volume, w.Geometry());
    ASSERT_EQ(found.DamageCount(), 1);
    w.storage.journaling = true;
    const RepairResult r = RepairVolume(w.volume, w.Geometry(), found);
    ASSERT_EQ(r.made.size(), 3u);
    EXPECT_TRUE(CheckWholeVolume(w.volume, w.Geometry()).faults.empty());
    const Journal j(w.storage.journal);
    const std::map<std::string, Bytes> files = FilesOf(original, m);
    Sweep(original, j, rng, f, [&](const Bytes& medium) -> std::string {
        after.Open(medium, layout, 64);
        const VolumeCheckResult c = CheckWholeVolume(after.volume, after.Geometry());
        if (c.DamageCount() > found.DamageCount()) return "check: " + CheckFaultText(c.faults.front(), false, false);
        after.volume.Close();
        return CheckFiles(after, medium, layout, 64, m, files, files);
    });
    std::printf("crash sweep (%s): repair %d write points, %d media checked, %d violations\n",
                layout == Layout::Raw ? "RAW image" : "8-bit drive", f.points, f.media, f.violations);
    EXPECT_EQ(f.violations, 0);
}

TEST_P(CrashSweep, InitLeavesTheOldLayoutOrAMediumNotInitialised) {
    const Layout layout = GetParam();
    std::mt19937 rng(17);
    SweepFigures f;
    // The old layout: files on 4-cylinder zonaris of 64 sectors a cylinder;
    // the new one is the default plan for 8 heads of 8 sectors, whose
    // zonaris lie elsewhere.
    test::FilesWorld w(layout, 4, 3, 64);
    Populate(w);
    const Bytes original = w.VolumeBytes();
    const MediumLayout oldM = MediumLayout::Of(w.volume, *w.state);
    const std::map<std::string, Bytes> oldFiles = FilesOf(original, oldM);
    const Bytes oldTable = test::LogicalSector(original, oldM, 0);

    AppState& s = *w.state;
    Volume& v = w.volume;
    s.Heads = 8;
    s.SectorsPerTrack = 8;
    s.Cylinders = static_cast<uint32_t>(original.size() / 512 / 64);   // a logical sector per 512 bytes
    InitState st = MakeInitState(s.Heads, s.SectorsPerTrack, s.Cylinders, s.ImageFormat);
    PlanLayout(st);
    ASSERT_TRUE(OpenInitTarget(v, s, w.services));
    w.storage.journaling = true;
    const InitWriteReport r = WriteLayout(v, s, st);
    ASSERT_TRUE(r.Complete());
    const Journal j(w.storage.journal);
    MediumLayout newM = oldM;
    newM.sectorsPerCylinder = 64;
    const Bytes newTable = test::LogicalSector(w.VolumeBytes(), newM, 0);

    Sweep(original, j, rng, f, [&](const Bytes& medium) -> std::string {
        const Bytes table = test::LogicalSector(medium, oldM, 0);
        if (table == oldTable) {
            const test::VolumeReport rep = test::CheckVolume(medium, oldM);
            if (!rep.faults.empty()) return "old layout: " + rep.faults.front();
            if (FilesOf(medium, oldM) != oldFiles) return "the old table over changed catalogues";
            return {};
        }
        const test::VolumeReport rep = test::CheckVolume(medium, newM);
        if (!rep.initialised) return {};
        if (table != newTable) return "a table that is neither the old nor the new one";
        if (!rep.faults.empty()) return "new layout: " + rep.faults.front();
        if (!rep.files.empty()) return "the new table lists " + test::FileKey(rep.files.front());
        return {};
    });
    std::printf("crash sweep (%s): init %d write points, %d media checked, %d violations\n",
                layout == Layout::Raw ? "RAW image" : "8-bit drive", f.points, f.media, f.violations);
    EXPECT_EQ(f.violations, 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, CrashSweep, ::testing::Values(Layout::Raw, Layout::EightBitDrive),
                         [](const testing::TestParamInfo<Layout>& i) {
                             return std::string(i.param == Layout::Raw ? "RawImage" : "EightBitDrive");
                         });

}  // namespace
}  // namespace zxft
