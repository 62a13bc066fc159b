// Storing files into, and erasing files from, an arbitrary volume: the
// catalogue bounds, the space test, the slot search and the erase rule must
// hold whatever the table and the catalogues say. Every write must land
// inside one zonari whose table entry keeps to its place (judged apart from
// the code under test), never on the table, and an erase must leave
// NextFree between the catalogue and the zonari's end. Input: format
// (byte 0), heads and sectors per track (bytes 1, 2), the zonari the
// erases pick (byte 3), then the medium.
#include <cstdint>
#include <cstdlib>

#include "common/Bytes.h"
#include "platform/headless/MemoryStorage.h"
#include "tests/fuzz/FuzzMedium.h"
#include "tests/support/VolumeInvariants.h"
#include "zonari/Erase.h"
#include "zonari/Import.h"
#include "zonari/VolumeOpen.h"

using namespace zxft;

namespace {

std::vector<uint8_t> Tape() {
    // A program header, its data, and a headerless block.
    std::vector<uint8_t> t = {19, 0, 0x00, 0, 'a', 'b', 'c', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                              4, 0, 10, 0, 4, 0, 0x00, 6, 0, 0xFF, 1, 2, 3, 4, 0xFF,
                              5, 0, 0xFF, 9, 9, 9, 0xFF};
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    test::FuzzMedium w(data[0], data[1], data[2]);
    AppState& s = w.s;
    Volume& v = w.v;
    MemoryStorageProvider& storage = w.storage;
    const uint8_t eraseZonari = data[3] % 36;
    s.SourceIndex = kSourceImage;
    s.SourcePath = "fuzz.img";
    // A fixed size: the medium does not grow, as a drive would not.
    storage.Put(s.SourcePath, std::vector<uint8_t>(data + 4, data + size), true);
    storage.Put("abc.tap", Tape());
    storage.Put("screen.scr", std::vector<uint8_t>(6912, 0x38));
    storage.Put("b.bin", std::vector<uint8_t>(700, 0x42));
    if (!OpenVolume(v, s, w.services)) return 0;
    const test::MediumLayout m = test::MediumLayout::Of(v, s);
    storage.journaling = true;
    for (const char* name : {"abc.tap", "screen.scr", "b.bin", "abc.tap"}) {
        const std::vector<uint8_t> before = storage.Get(s.SourcePath)->bytes;
        storage.journal.clear();
        ImportOneFile(v, GeometryOf(s), s.Names, storage, name, name);
        test::AbortOnWriteOutsideSoundZonaris(before, m, storage.journal, false);
    }
    for (int slot = 40; slot >= 0; --slot) {
        const std::vector<uint8_t> before = storage.Get(s.SourcePath)->bytes;
        storage.journal.clear();
        const EraseStep step = EraseCatalogueFile(v, GeometryOf(s), SelectionItem{slot, eraseZonari});
        test::AbortOnWriteOutsideSoundZonaris(before, m, storage.journal, false);
        if (step.outcome == EraseOutcome::Erased) {
            const test::ZonariPlace p = test::ZonariPlaces(before, m)[eraseZonari];
            const uint16_t next =
                GetLe16(test::LogicalSector(storage.Get(s.SourcePath)->bytes, m, p.first).data());
            if (next < p.catSectors || next > p.sizeSectors) std::abort();
        }
    }
    return 0;
}
