// Logical sectors of a zonari volume on a drive or in an image file.
#pragma once
#include <cstdint>
#include <string>

#include "common/AppState.h"
#include "common/FormatTraits.h"

namespace zxft {

// Fills the addressing fields of VolumeAccess for a source and a format
// (the handle is left as it is).
void SetVolumeAccess(VolumeAccess& v, int32_t sourceIndex, int32_t imageFormat);

enum class DataStartRead {
    Taken,       // ImageOffset is where the image's own header puts the data
    ReadFailed,  // the header could not be read
    Refused,     // the header puts the data inside itself or past the file's end
};

// SetVolumeAccess, and then, with VolumeHandle open on an image of an HDF
// kind, ImageOffset from the data-offset field of its header. A drive or a
// RAW image needs nothing read. On Refused, refusal (where given) says why.
DataStartRead SetVolumeAccessFromHeader(VolumeAccess& v, int32_t sourceIndex, int32_t imageFormat,
                                        std::string* refusal = nullptr);

// The row of the format table the open volume is addressed by.
inline const FormatTraits& VolumeTraits(const VolumeAccess& v) {
    if (v.EightBitDrive) return format_traits::kEightBitDrive;
    if (v.SectorSize == format_traits::kHdf256.SectorSize) return format_traits::kHdf256;
    return v.ImageOffset != 0 ? format_traits::kHdf : format_traits::kRaw;
}

// Where a position too large for 64 bits is put: past the end of every medium,
// so reads there bring nothing and writes are refused.
inline constexpr uint64_t kNoVolumePosition = UINT64_MAX;

// Byte position of logical sector s (kNoVolumePosition when it does not fit).
uint64_t VolumeBytePosition(const VolumeAccess& v, uint64_t sector);

// Reads count logical sectors into count x SectorSize bytes of dst.
// Returns true when every byte came; otherwise the part that did not come
// is cleared, so no caller ever takes stale bytes for this read's.
bool ReadVolumeSectors(VolumeAccess& v, uint64_t first, uint32_t count, uint8_t* dst);

// Writes one logical sector of SectorSize bytes; true when the medium took all of it.
bool WriteVolumeSector(VolumeAccess& v, uint64_t sector, const uint8_t* src);

// Writes count logical sectors: one write for the whole run, or one
// device sector per logical sector on an 8-bit drive.
bool WriteVolumeSectors(VolumeAccess& v, uint64_t first, uint32_t count, const uint8_t* src);

// Puts every write made so far on the medium before any later one: the
// order a crash may cut. False when the medium reports a failure.
bool FlushVolume(VolumeAccess& v);

// Reads the zonari table as the browser does on open: the 256 even bytes of
// device sector 0 on an 8-bit drive, otherwise 512 bytes from ImageOffset.
bool ReadZonariTable(VolumeAccess& v, uint8_t* dst512);

}  // namespace zxft
