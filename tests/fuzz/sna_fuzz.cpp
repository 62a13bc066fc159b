// The SNA snapshot reader over any bytes, and the export header of its result.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "zonari/SnaSnapshot.h"
#include "zonari/VolumeFormat.h"
#include "zonari/Z80Snapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(data, data + size);
    // Short inputs are grown to the one size the reader takes, so that the
    // register and stack paths are reached, not only the size test.
    if (size >= 27 && size < zxft::kSnaFileSize) file.resize(zxft::kSnaFileSize, 0);
    std::vector<uint8_t> ram(zxft::kRamSize);
    uint16_t reg = 0;
    if (!zxft::ReadSnaSnapshot(file.data(), file.size(), ram.data(), reg)) {
        uint8_t header[zxft::kZ80HeaderSize];
        zxft::BuildZ80Header(ram.data(), reg, header);
    }
    return 0;
}
