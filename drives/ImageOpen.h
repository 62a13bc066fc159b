// Making an image file the current source: its first bytes, its size and
// the geometry it carries (or the one proposed for a RAW dump).
#pragma once
#include <cstdint>
#include <string>

#include "common/AppState.h"
#include "platform/Storage.h"

namespace zxft {

inline constexpr uint32_t kRawProposedHeads = 8;
inline constexpr uint32_t kRawProposedSectorsPerTrack = 32;

struct ImageStart {
    uint64_t byteLength = 0;          // n, the file's size
    uint32_t SectorCount = 0;
    uint32_t Cylinders = 0;
    uint32_t Heads = 0;
    uint32_t SectorsPerTrack = 0;
    uint32_t dataStart = 0;           // 0 for RAW, 128 for HDF and HDF256
};

// Sector count and geometry of an image of n bytes whose first bytes are
// in b, read as the kind `imageFormat`. Counts past 32 bits are held at the
// largest count; a file shorter than its header has 0 sectors.
ImageStart MeasureImage(const std::array<uint8_t, kSectorBufferSize>& b, uint64_t n,
                        int32_t imageFormat);

// Opens the file for reading, reads up to 640 bytes of it into a
// zero-filled SectorBuffer, takes its size and closes it; then makes it the
// source (SourcePath, SourceIndex 99) with the geometry and count of
// MeasureImage and StartSector 0. False, with nothing changed, when the
// file cannot be opened or measured.
bool OpenImageFile(AppState& s, StorageProvider& storage, const std::string& path,
                   ImageStart* measured = nullptr);

}  // namespace zxft
