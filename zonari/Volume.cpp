#include "zonari/Volume.h"

#include <cstring>
#include <vector>

#include "drives/Packing.h"

namespace zxft {

void SetVolumeAccess(VolumeAccess& v, int32_t sourceIndex, int32_t imageFormat) {
    const bool eightBit = imageFormat == kFormatHdf256;
    const bool hdfImage = sourceIndex == kSourceImage &&
                          (imageFormat == kFormatHdf || imageFormat == kFormatHdf256);
    v.SectorSize = eightBit ? 256 : 512;
    v.EntrySize = eightBit ? 6 : 12;
    v.ImageOffset = hdfImage ? 128 : 0;
    v.EightBitDrive = IsDriveSource(sourceIndex) && eightBit;
}

uint64_t VolumeBytePosition(const VolumeAccess& v, uint64_t sector) {
    const uint64_t unit = v.EightBitDrive ? 512 : v.SectorSize;
    const uint64_t base = v.EightBitDrive ? 0 : v.ImageOffset;
    // A product that does not fit must not wrap onto sectors that exist:
    // a write there would land on another part of the disk.
    if (unit != 0 && sector > (kNoVolumePosition - base) / unit) return kNoVolumePosition;
    return base + sector * unit;
}

bool ReadVolumeSectors(VolumeAccess& v, uint64_t first, uint32_t count, uint8_t* dst) {
    const std::size_t want = static_cast<std::size_t>(count) * v.SectorSize;
    if (!v.VolumeHandle) {
        std::memset(dst, 0, want);
        return count == 0;
    }
    if (!v.EightBitDrive) {
        const std::size_t got = v.VolumeHandle->ReadAt(VolumeBytePosition(v, first), dst, want);
        if (got < want) std::memset(dst + got, 0, want - got);
        return got == want;
    }
    uint8_t device[512];
    bool whole = true;
    for (uint32_t i = 0; i < count; ++i) {
        const std::size_t got = v.VolumeHandle->ReadAt(VolumeBytePosition(v, first + i), device, 512);
        if (got < 512) {
            std::memset(device + got, 0, 512 - got);
            whole = false;
        }
        UnpackSector256(device, dst + static_cast<std::size_t>(i) * 256);
    }
    return whole;
}

bool WriteVolumeSector(VolumeAccess& v, uint64_t sector, const uint8_t* src) {
    return WriteVolumeSectors(v, sector, 1, src);
}

bool WriteVolumeSectors(VolumeAccess& v, uint64_t first, uint32_t count, const uint8_t* src) {
    if (!v.VolumeHandle) return count == 0;
    if (!v.EightBitDrive) {
        const std::size_t want = static_cast<std::size_t>(count) * v.SectorSize;
        return v.VolumeHandle->WriteAt(VolumeBytePosition(v, first), src, want) == want;
    }
    bool whole = true;
    uint8_t device[512];
    for (uint32_t i = 0; i < count; ++i) {
        PackSector256(src + static_cast<std::size_t>(i) * 256, device);
        if (v.VolumeHandle->WriteAt(VolumeBytePosition(v, first + i), device, 512) != 512)
            whole = false;
    }
    return whole;
}

bool FlushVolume(VolumeAccess& v) { return !v.VolumeHandle || v.VolumeHandle->Flush(); }

bool ReadZonariTable(VolumeAccess& v, uint8_t* dst512) {
    if (v.EightBitDrive) return ReadVolumeSectors(v, 0, 1, dst512);
    if (!v.VolumeHandle) {
        std::memset(dst512, 0, 512);
        return false;
    }
    const std::size_t got = v.VolumeHandle->ReadAt(v.ImageOffset, dst512, 512);
    if (got < 512) std::memset(dst512 + got, 0, 512 - got);
    return got == 512;
}

}  // namespace zxft
