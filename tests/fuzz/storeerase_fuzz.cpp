// Storing files into, and erasing files from, an arbitrary volume: the
// catalogue bounds, the space test, the slot search and the erase rule must
// hold whatever the table and the catalogues say, and no write may land
// outside the medium. Input: format (byte 0), heads and sectors per track
// (bytes 1, 2), the zonari the erases pick (byte 3), then the medium.
#include <cstdint>

#include "platform/headless/MemoryStorage.h"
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
    static AppState* state = new AppState();
    AppState& s = *state;
    s = AppState();
    MemoryStorageProvider storage;
    MemoryDriveProber drives;
    Services services{storage, drives};
    s.ImageFormat = data[0] % 3;
    s.Heads = data[1];
    s.SectorsPerTrack = data[2];
    const uint8_t eraseZonari = data[3] % 36;
    s.SourceIndex = kSourceImage;
    s.SourcePath = "fuzz.img";
    // A fixed size: the medium does not grow, as a drive would not.
    storage.Put(s.SourcePath, std::vector<uint8_t>(data + 4, data + size), true);
    storage.Put("abc.tap", Tape());
    storage.Put("screen.scr", std::vector<uint8_t>(6912, 0x38));
    storage.Put("b.bin", std::vector<uint8_t>(700, 0x42));
    if (!OpenVolumeAccess(s, services)) return 0;
    for (const char* name : {"abc.tap", "screen.scr", "b.bin", "abc.tap"})
        ImportOneFile(s, storage, name, name);
    for (int slot = 40; slot >= 0; --slot) EraseCatalogueFile(s, SelectionItem{slot, eraseZonari});
    return 0;
}
