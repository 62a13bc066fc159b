// The RS-IDE header of HDF and HDF256 images: 128 bytes in version 1.0 (the
// one this program writes), 534 in version 1.1, which holds the whole
// 512-byte identify block. Its data-offset field tells where sector 0 begins.
#pragma once
#include <array>
#include <cstdint>

namespace zxft {

inline constexpr std::size_t kHdfHeaderSize = 128;
inline constexpr std::size_t kHdfHeaderSizeV11 = 534;
inline constexpr uint8_t kHdfVersion10 = 0x10;
inline constexpr uint8_t kHdfVersion11 = 0x11;

namespace hdf_header {
inline constexpr int Signature = 0x00;       // "RS-IDE" and 0x1A
inline constexpr int SignatureLength = 7;
inline constexpr int Version = 0x07;
inline constexpr int Flags = 0x08;           // 1: 256-byte sectors
inline constexpr int DataOffset = 0x09;      // 16 bits: byte where the sector data begins
inline constexpr int Cylinders = 0x18;       // identify word 1
inline constexpr int Heads = 0x1C;           // identify word 3, low byte
inline constexpr int SectorsPerTrack = 0x22; // identify word 6, low byte
}  // namespace hdf_header

// The header as the program writes it: the constant template with the
// flags and the geometry (each cut to its field's width) filled in.
std::array<uint8_t, kHdfHeaderSize> MakeHdfHeader(bool sectors256, uint32_t cylinders,
                                                  uint32_t heads, uint32_t sectorsPerTrack);

struct HdfGeometry {
    uint32_t Cylinders = 0;
    uint32_t Heads = 0;
    uint32_t SectorsPerTrack = 0;
    bool Sectors256 = false;   // flags byte equals 1
};

// Whether b (n bytes) begins with the RS-IDE signature.
bool HasHdfSignature(const uint8_t* b, std::size_t n);

// The geometry an opened image's header gives; nothing else is examined.
HdfGeometry ReadHdfHeader(const uint8_t* header);

}  // namespace zxft
