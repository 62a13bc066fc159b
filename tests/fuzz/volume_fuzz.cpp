// An arbitrary volume opened in the browser: the zonari table, every
// zonari's catalogue and usage line, and picks in every listed catalogue.
// Input: format (byte 0), drive or image (byte 1), heads and sectors per
// track (bytes 2, 3), then the bytes of the medium.
#include <cstdint>
#include <cstdlib>

#include "platform/headless/HeadlessHost.h"
#include "platform/headless/MemoryStorage.h"
#include "tests/fuzz/FuzzMedium.h"
#include "desktop/Browser.h"
#include "desktop/BrowserIds.h"

using namespace zxft;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    test::FuzzMedium w(data[0], data[2], data[3]);
    AppState& s = w.s;
    MemoryStorageProvider& storage = w.storage;
    const bool drive = data[1] & 1;
    std::vector<uint8_t> medium(data + 4, data + size);
    if (drive) {
        s.SourceIndex = 4;
        w.drives.answers[4].answered = true;
        w.drives.answers[4].byteLength = medium.size();
        storage.Put(s.DrivePath.substr(0, kDrivePathDigit) + "4", medium, true);
    } else {
        s.SourceIndex = kSourceImage;
        s.SourcePath = "fuzz.img";
        storage.Put(s.SourcePath, medium, true);
    }
    storage.journaling = true;
    Browser browser(s, w.services);
    HeadlessHost host(&browser);
    host.Init();
    for (int z = 0; z < host.ListCount(browser::kZonariList); ++z) {
        host.PickListItem(browser::kZonariList, z);
        const int files = host.ListCount(browser::kCatalogueList);
        for (int k = 0; k < files && k < 40; ++k) host.PickListItem(browser::kCatalogueList, k);
    }
    host.Press(browser::kZonarisLabel);
    host.Press(browser::kExit);
    // Looking writes nothing.
    for (const StorageRecord& r : storage.journal)
        if (r.kind == StorageRecord::Kind::Write) std::abort();
    return 0;
}
