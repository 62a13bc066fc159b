// The Z80 snapshot reader over any bytes, and the export header of its result.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "zonari/VolumeFormat.h"
#include "zonari/Z80Snapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact copy, so that any read past the input is caught.
    std::vector<uint8_t> file(data, data + size);
    std::vector<uint8_t> ram(zxft::kRamSize);
    uint16_t reg = 0;
    if (!zxft::ReadZ80Snapshot(file.data(), file.size(), ram.data(), reg)) {
        uint8_t header[zxft::kZ80HeaderSize];
        zxft::BuildZ80Header(ram.data(), reg, header);
    }
    return 0;
}
