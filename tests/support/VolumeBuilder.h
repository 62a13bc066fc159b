// Builds zonari volumes for tests: table, catalogue headers, entries and
// file data, rendered as the bytes of a RAW, HDF or HDF256 image or of a
// raw 8-bit drive.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/AppState.h"
#include "zonari/VolumeFormat.h"

namespace zxft::test {

enum class Layout { Raw, Hdf, Hdf256, EightBitDrive, Drive512 };

// What the radio buttons must say for a layout, and whether it is a drive.
int32_t ImageFormatOf(Layout layout);
inline bool IsDriveLayout(Layout layout) {
    return layout == Layout::EightBitDrive || layout == Layout::Drive512;
}

class VolumeBuilder {
public:
    // A volume of totalSectors logical sectors; the geometry only places zonaris.
    VolumeBuilder(Layout layout, uint32_t totalSectors, uint32_t heads = 8,
                  uint32_t sectorsPerTrack = 32);

    uint32_t SectorSize() const { return sectorSize_; }
    uint32_t EntrySize() const { return sectorSize_ == 256 ? 6 : 12; }
    int32_t ImageFormat() const { return ImageFormatOf(layout_); }
    bool IsDrive() const { return IsDriveLayout(layout_); }

    // Writes table entry `index` and an empty catalogue (header + zero sectors).
    void AddZonari(int index, uint16_t startCylinder, uint8_t catSectors, uint16_t sizeSectors);
    // The same for all 36, each `cylinders` long, one after the other from cylinder 1.
    void AddAllZonaris(uint16_t cylinders, uint8_t catSectors);
    // Stores a file behind the last one of the zonari: next slot, NextFree.
    // FileSectors is computed from the data unless given (> 0). Returns the slot.
    int AddFile(int zonari, const std::string& name, uint8_t type, const std::vector<uint8_t>& data,
                uint16_t param1 = 0, uint16_t param2 = 0, uint16_t registerAddress = 0,
                int fileSectors = -1);

    // Sector 2 made the copy of the table, as init leaves it.
    void CopyTable();

    uint64_t FirstSector(int zonari) const;
    uint8_t* Logical(uint64_t sector);   // grows the volume when needed
    CatHeader Header(int zonari);
    void SetHeader(int zonari, const CatHeader& h);

    std::vector<uint8_t> Bytes() const;

    uint32_t heads, sectorsPerTrack;

private:
    Layout layout_;
    uint32_t sectorSize_;
    std::vector<uint8_t> logical_;
};

// A 15-byte name padded with spaces.
std::array<uint8_t, kNameLength> PaddedName(const std::string& name);

}  // namespace zxft::test
