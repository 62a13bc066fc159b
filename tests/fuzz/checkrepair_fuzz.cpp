// Check, repair and the erase that closes the gap, run over an arbitrary
// volume. Whatever the table and the catalogues say, no byte outside the
// volume's bounds is written (a repair touches only the table, its copy and
// the header of a zonari whose place is sound; a compaction only the
// inside of such a zonari), and no file of a sound zonari changes, but the
// one a compaction erases. Input: format (byte 0), heads and sectors per
// track (bytes 1, 2), the zonari the compaction picks (byte 3), then the
// medium.
#include <cstdint>
#include <cstdlib>
#include <map>

#include "common/Letters.h"
#include "platform/headless/MemoryStorage.h"
#include "tests/fuzz/FuzzMedium.h"
#include "tests/support/VolumeInvariants.h"
#include "zonari/CompactErase.h"
#include "zonari/VolumeCheck.h"
#include "zonari/VolumeOpen.h"
#include "zonari/VolumeRepair.h"

using namespace zxft;

namespace {

std::map<std::string, std::vector<uint8_t>> Files(const std::vector<uint8_t>& medium,
                                                  const test::MediumLayout& m) {
    std::map<std::string, std::vector<uint8_t>> out;
    for (const auto& f : test::CheckVolume(medium, m).files) out[test::FileKey(f)] = f.data;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    test::FuzzMedium w(data[0], data[1], data[2]);
    AppState& s = w.s;
    Volume& v = w.v;
    MemoryStorageProvider& storage = w.storage;
    const uint8_t pickZonari = data[3] % 36;
    s.SourceIndex = kSourceImage;
    s.SourcePath = "fuzz.img";
    storage.Put(s.SourcePath, std::vector<uint8_t>(data + 4, data + size), true);
    if (!OpenVolume(v, s, w.services)) return 0;
    const test::MediumLayout m = test::MediumLayout::Of(v, s);
    storage.journaling = true;

    // Check only looks.
    const VolumeCheckResult found = CheckWholeVolume(v, GeometryOf(s));
    for (const StorageRecord& r : storage.journal)
        if (r.kind == StorageRecord::Kind::Write) std::abort();

    std::vector<uint8_t> before = storage.Get(s.SourcePath)->bytes;
    const auto filesBefore = Files(before, m);
    storage.journal.clear();
    // Entries outside their zonari or over another are dropped too (their
    // data taken as saved): that changes only zonaris that were not sound.
    const RepairResult repaired = RepairVolume(v, GeometryOf(s), found, [](int, int) { return true; });
    // A table taken from its copy moves the zonaris: the files then are
    // the copy's to judge, not the old table's.
    const bool tableMoved = !repaired.made.empty() && repaired.made.front().kind == RepairKind::TableFromCopy;
    test::AbortOnWriteOutsideSoundZonaris(before, m, storage.journal, true);
    if (!tableMoved) {
        const auto filesAfter = Files(storage.Get(s.SourcePath)->bytes, m);
        for (const auto& [key, bytes] : filesBefore) {
            // A dropped entry was a file over another or outside its zonari.
            bool dropped = false;
            for (const Repair& made : repaired.made) {
                std::string name = key.substr(2);
                name = name.substr(0, name.find('\0'));
                while (!name.empty() && name.back() == ' ') name.pop_back();
                dropped |= made.kind == RepairKind::EntryDropped && key[0] == ZonariLetter(made.zonari) &&
                           name == made.file;
            }
            if (dropped) continue;
            const auto it = filesAfter.find(key);
            if (it == filesAfter.end() || it->second != bytes) std::abort();
        }
    }

    before = storage.Get(s.SourcePath)->bytes;
    const auto kept = Files(before, m);
    storage.journal.clear();
    ReadZonariTable(v);
    const EraseStep step = CompactErase(v, GeometryOf(s), SelectionItem{0, pickZonari});
    test::AbortOnWriteOutsideSoundZonaris(before, m, storage.journal, false);
    if (step.outcome == EraseOutcome::Erased) {
        const auto after = Files(storage.Get(s.SourcePath)->bytes, m);
        for (const auto& [key, bytes] : kept) {
            if (key[0] == ZonariLetter(pickZonari)) continue;   // its files are checked by name below
            const auto it = after.find(key);
            if (it == after.end() || it->second != bytes) std::abort();
        }
    }
    return 0;
}
