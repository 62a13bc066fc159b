// What the drive list shows of a probed drive, and the geometry proposed
// from a drive's size when it is selected.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/DriveProbe.h"

namespace zxft {

inline constexpr std::size_t kDriveDescriptionMax = 30;

struct DiskGeometry {
    uint32_t Cylinders = 0;
    uint32_t Heads = 0;
    uint32_t SectorsPerTrack = 0;
};

// The 32-bit sector count of a drive of byteLength bytes. A drive of 2^32
// sectors or more is held at the largest count rather than wrapped, so it
// never shows up as a small card (its full length is kept beside it).
uint32_t DriveSectorCount(uint64_t byteLength);

// One line of the drive list. `name` stands first: the drive digit in the
// desktop program, the device path on Linux and macOS. Sizes come from the
// whole byte length, so even a drive past 2^32 sectors shows its true size.
std::string DriveListLine(const std::string& name, const DriveAnswer& answer);

// The product text kept for a drive: at most 30 bytes, up to a zero byte,
// trailing spaces kept; empty when the device named no product.
std::string DriveDescription(const DriveAnswer& answer);

// What a drive is to its user: "system" (the running system is on it: it
// is never written), "removable" (the kernel says so, or it hangs on USB or
// is a memory card), else "fixed".
const char* DriveKind(const DriveAnswer& answer);
// The marks the command line shows after a drive's line: its kind, then
// its transport where the system says it: "removable, usb".
std::string DriveMarks(const DriveAnswer& answer);

// 32 sectors per track, heads by the size, cylinders to match. The
// subtraction wraps for counts below 1000 on purpose: they get 32 heads.
// A drive past 65535 cylinders of 32 x 32 is fitted (FitProposal).
DiskGeometry ProposeGeometry(uint32_t sectorCount);

// A proposed geometry whose cylinders would not fit the 16-bit field (8
// heads x 32 sectors per track end at 8 GiB) is given larger cylinders the
// way IDE translation does: 16 heads x 63 sectors per track (32 GiB), then
// 255 x 63. A geometry that fits is kept, and so is one that nothing fits.
DiskGeometry FitProposal(uint32_t sectorCount, DiskGeometry proposed);

// The cylinders a sector count fills with these heads and sectors per track,
// the product taken in 64 bits so that it cannot wrap to 0; nothing when
// the product is 0 and there is no cylinder count to compute.
std::optional<uint32_t> CylindersForCount(uint32_t sectorCount, uint32_t heads,
                                          uint32_t sectorsPerTrack);

}  // namespace zxft
