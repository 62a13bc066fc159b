// Making an image file the current source: its first bytes, its size and
// the geometry it carries (or the one proposed for a RAW dump).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "common/AppState.h"
#include "drives/ImageLayout.h"
#include "platform/Storage.h"

namespace zxft {

// A RAW image's proposal, for one that fits the 16-bit cylinders (see
// FitProposal for a larger one).
inline constexpr uint32_t kRawProposedHeads = 8;
inline constexpr uint32_t kRawProposedSectorsPerTrack = 32;

struct ImageStart {
    uint64_t byteLength = 0;          // n, the file's size
    uint32_t SectorCount = 0;
    uint32_t Cylinders = 0;
    uint32_t Heads = 0;
    uint32_t SectorsPerTrack = 0;
    uint32_t dataStart = 0;           // 0 for RAW, the header's data offset for HDF and HDF256
    ImageLayout layout;               // whether that offset lies after the header and in the file
    int32_t kind = kFormatRaw;        // the kind the file was read as
    bool kindFromHeader = false;      // its RS-IDE header chose it (HDF or HDF256)
    std::string openCause;            // the system's words when the file did not open
    // The system's words when the file opened but its size or its first
    // bytes could not be read ("Input/output error"); "" otherwise.
    std::string readCause;
};

// The kind a file's own RS-IDE header names (HDF256 when its flags byte is
// 1, else HDF); none when the first bytes carry no RS-IDE signature.
std::optional<int32_t> KindNamedByHeader(const uint8_t* first, std::size_t n);

// The kind the RS-IDE header of the file at path names, where that is not
// `format`: the header decides how an image is read, as it does on opening,
// so a format button set against it is refused. None when the file agrees,
// has no RS-IDE header or cannot be read (its opening says why).
std::optional<int32_t> HeaderOverrules(StorageProvider& storage, const std::string& path,
                                       int32_t format);

// Sector count and geometry of an image of n bytes whose first bytes are
// in b, read as the kind `imageFormat`. Counts past 32 bits are held at the
// largest count; a file shorter than its header has 0 sectors.
ImageStart MeasureImage(const std::array<uint8_t, kSectorBufferSize>& b, uint64_t n,
                        int32_t imageFormat);

// Opens the file for reading, takes its size, reads its first 640 bytes into
// a zero-filled SectorBuffer and closes it; then makes it the source
// (SourcePath, SourceIndex 99) with the geometry and count of MeasureImage
// and StartSector 0. Where the header puts the data past byte 128 (version
// 1.1 puts it at 534), the buffer holds the header's first 128 bytes and then
// the first 512 bytes of data, so the medium tests see the data at 128 as in
// any HDF. A file that starts with an RS-IDE header is read as the kind the
// header names, whatever ImageFormat was; measured->kind is the kind it was
// read as, and kindFromHeader tells the caller to set the radio buttons to
// it (ImageFormat follows them at the next command, as ever). False, with nothing changed, when the file cannot be opened or
// measured, or when its header's data offset is not usable (then
// measured->layout says why).
bool OpenImageFile(AppState& s, StorageProvider& storage, const std::string& path,
                   ImageStart* measured = nullptr);

}  // namespace zxft
