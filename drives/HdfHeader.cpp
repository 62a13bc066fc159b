#include "drives/HdfHeader.h"

#include <cstring>

#include "common/Bytes.h"

namespace zxft {

std::array<uint8_t, kHdfHeaderSize> MakeHdfHeader(bool sectors256, uint32_t cylinders,
                                                  uint32_t heads, uint32_t sectorsPerTrack) {
    std::array<uint8_t, kHdfHeaderSize> h{};
    uint8_t* b = h.data();
    std::memcpy(b, "RS-IDE", 6);
    b[0x06] = 0x1A;
    b[hdf_header::Version] = kHdfVersion10;
    b[hdf_header::Flags] = sectors256 ? 1 : 0;
    PutLe16(b + hdf_header::DataOffset, static_cast<uint16_t>(kHdfHeaderSize));
    // Bytes 0x16 to 0x7F: words 0 to 52 of an ATA identify block.
    PutLe16(b + 0x16, 0x848A);  // CompactFlash signature
    PutLe16(b + hdf_header::Cylinders, static_cast<uint16_t>(cylinders));
    b[hdf_header::Heads] = static_cast<uint8_t>(heads);
    PutLe16(b + 0x20, 0x0200);
    b[hdf_header::SectorsPerTrack] = static_cast<uint8_t>(sectorsPerTrack);
    // Words 7 and 8 hold a fixed 250,880 sectors (980 x 8 x 32), high word
    // first; readers take the geometry, not this count.
    PutLe16(b + 0x24, 0x0003);
    PutLe16(b + 0x26, 0xD400);
    std::memcpy(b + 0x2A, "    vorn  made      ", 20);
    std::memset(b + 0x3E, ' ', 54);
    PutLe16(b + 0x74, 0x0001);
    PutLe16(b + 0x78, 0x0300);
    PutLe16(b + 0x7C, 0x0200);
    return h;
}

bool HasHdfSignature(const uint8_t* b, std::size_t n) {
    return n >= static_cast<std::size_t>(hdf_header::SignatureLength) &&
           std::memcmp(b, "RS-IDE\x1A", hdf_header::SignatureLength) == 0;
}

HdfGeometry ReadHdfHeader(const uint8_t* header) {
    HdfGeometry g;
    g.Heads = header[hdf_header::Heads];
    g.SectorsPerTrack = header[hdf_header::SectorsPerTrack];
    g.Cylinders = GetLe16(header + hdf_header::Cylinders);
    g.Sectors256 = header[hdf_header::Flags] == 1;
    return g;
}

}  // namespace zxft
