// The process-wide record of what the windows show: the source, its
// geometry, the range, the drive list, the browser's picks and the names
// new files take. It lives as long as the program; the three dialogs and
// the command line read and write it directly. An open volume and its
// buffers are not here: whoever opens one owns it (zonari/Volume.h).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zxft {

enum ImageFormatKind : int32_t { kFormatRaw = 0, kFormatHdf = 1, kFormatHdf256 = 2 };

inline constexpr int32_t kSourceImage = 99;
inline constexpr int32_t kSourceNone = 111;
inline constexpr uint32_t kPcDiskThreshold = 4000000;
inline constexpr std::size_t kSectorBufferSize = 640;
inline constexpr int kMaxSelection = 32;

inline bool IsDriveSource(int32_t sourceIndex) { return sourceIndex >= 0 && sourceIndex <= 9; }

// What the names of new files are made from on import: a prefix and a
// counter for a tape's headerless blocks, and for the one new name a tape
// file takes when its name is taken. The browser shows the prefixes; the
// counters go on from one import to the next.
struct Renames {
    std::string HeaderlessPrefix = "hl";
    std::string RenamePrefix = "re";
    uint8_t HeaderlessCounter = 0;
    uint8_t RenameCounter = 0;
};

struct SelectionItem {
    int32_t slot = 0;
    uint8_t zonari = 0;
};

struct BrowserState {
    int32_t CurrentZonari = 0;
    std::array<SelectionItem, kMaxSelection> Selection{};
    int32_t SelectionCount = 0;
    bool ClearOnNextPick = false;
};

struct AppState {
    int32_t SourceIndex = kSourceNone;
    int32_t ImageFormat = kFormatRaw;
    uint32_t SectorsPerTrack = 32;
    uint32_t Heads = 8;
    uint32_t Cylinders = 1;
    uint32_t SectorCount = 1;
    int32_t StartSector = 0;
    std::string SourcePath;
    std::string DrivePath = "\\\\.\\PhysicalDrive0";
    std::array<uint32_t, 10> DriveSectorCounts{};
    // Whole length of each drive in bytes, so that a drive of 2^32 sectors
    // or more still counts as larger than any 32-bit threshold.
    std::array<uint64_t, 10> DriveByteLengths{};
    std::array<std::string, 10> DriveDescriptions;
    bool RangeFromBrowser = false;
    // Sector 0 of the drive or image picked in the main window, for its
    // recognition.
    std::array<uint8_t, kSectorBufferSize> SectorBuffer{};
    Renames Names;
    BrowserState Browser;
};

inline constexpr std::size_t kDrivePathDigit = 17;

// Byte offset of StartSector on a drive. The edit holds up to 32 bits of
// digits; the sign bit of the field is taken as part of the number.
inline uint64_t StartByteOffset(const AppState& s) {
    return static_cast<uint64_t>(static_cast<uint32_t>(s.StartSector)) * 512;
}

// Whether drive d is large enough to be taken for a PC's own disk.
inline bool IsProbablyPcDisk(const AppState& s, int32_t drive) {
    if (!IsDriveSource(drive)) return false;
    const uint64_t sectors = s.DriveByteLengths[drive] / 512;
    return s.DriveSectorCounts[drive] > kPcDiskThreshold || sectors > kPcDiskThreshold;
}

}  // namespace zxft
