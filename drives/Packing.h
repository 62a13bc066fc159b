// The 256-byte-sector packing: a 256-byte sector stands in the even-offset
// bytes of a 512-byte device sector, the way 8-bit IDE interfaces wire the bus.
#pragma once
#include <cstdint>

namespace zxft {

// s[j] = d[2j] for j = 0..255; the odd bytes of d are dropped.
inline void UnpackSector256(const uint8_t* device512, uint8_t* sector256) {
    for (int j = 0; j < 256; ++j) sector256[j] = device512[2 * j];
}

// d[2j] = s[j]; the odd bytes carry no data and are written as zero.
inline void PackSector256(const uint8_t* sector256, uint8_t* device512) {
    for (int j = 0; j < 256; ++j) {
        device512[2 * j] = sector256[j];
        device512[2 * j + 1] = 0;
    }
}

}  // namespace zxft
