// What each way of holding sectors means in figures: a RAW dump, an HDF
// image, an HDF256 image and a drive read through an 8-bit interface. Every
// place that sizes a sector, a table entry, a header or a KB figure asks this
// table, so a rule of a format is written once.
#pragma once
#include <cstdint>

#include "common/AppState.h"

namespace zxft {

struct FormatTraits {
    const char* Name;            // "RAW", "HDF", "HDF256", "8-bit drive"
    uint32_t SectorSize;         // bytes of data in one logical sector
    uint32_t StoredSectorSize;   // bytes one logical sector takes in the file or on the device
    uint32_t TableEntrySize;     // bytes of one zonari table entry
    uint32_t CatEntriesPerSector; // 32-byte catalogue entries in one sector
    uint32_t HeaderLength;       // bytes of the header this program writes before the data
    uint32_t SectorsPerKb;       // divisor that turns sectors into KB figures
    uint32_t ScreenSectors;      // sectors a 6912-byte screen file is given
    uint32_t SnapshotSectors;    // sectors a 48K snapshot is given
    bool EightBitData;           // a volume of 256-byte sectors: header flag 1, the 'J' 'R' mark
    bool EvenBytePacked;         // byte j of a sector sits at byte 2j of a 512-byte device sector
    bool HasHeader() const { return HeaderLength != 0; }
};

namespace format_traits {
//                                 name    sector stored entry cat header KB  scr  48K  8-bit  even
inline constexpr FormatTraits kRaw{"RAW", 512, 512, 12, 16, 0, 2, 14, 96, false, false};
inline constexpr FormatTraits kHdf{"HDF", 512, 512, 12, 16, 128, 2, 14, 96, false, false};
inline constexpr FormatTraits kHdf256{"HDF256", 256, 256, 6, 8, 128, 4, 27, 192, true, false};
inline constexpr FormatTraits kEightBitDrive{"8-bit drive", 256, 512, 6, 8, 0, 4, 27, 192, true, true};
}  // namespace format_traits

// The layout of an image file of ImageFormat; an unknown value is read as RAW.
inline const FormatTraits& ImageTraits(int32_t imageFormat) {
    switch (imageFormat) {
        case kFormatHdf: return format_traits::kHdf;
        case kFormatHdf256: return format_traits::kHdf256;
        default: return format_traits::kRaw;
    }
}

// How a drive is read with the radio buttons at ImageFormat: "HDF 256" makes
// it an 8-bit drive, any other button a plain one of 512-byte sectors.
inline const FormatTraits& DriveTraits(int32_t imageFormat) {
    return imageFormat == kFormatHdf256 ? format_traits::kEightBitDrive : format_traits::kRaw;
}

// The layout of the current source: a drive by DriveTraits, an image (or
// nothing, where only the sizes matter) by ImageTraits.
inline const FormatTraits& SourceTraits(int32_t sourceIndex, int32_t imageFormat) {
    return IsDriveSource(sourceIndex) ? DriveTraits(imageFormat) : ImageTraits(imageFormat);
}

}  // namespace zxft
