#include "tests/support/VolumeBuilder.h"

#include <algorithm>
#include <cstring>

#include "drives/HdfHeader.h"
#include "drives/Packing.h"

namespace zxft::test {

VolumeBuilder::VolumeBuilder(Layout layout, uint32_t totalSectors, uint32_t h, uint32_t spt)
    : heads(h), sectorsPerTrack(spt), layout_(layout),
      sectorSize_(layout == Layout::Hdf256 || layout == Layout::EightBitDrive ? 256 : 512),
      logical_(static_cast<std::size_t>(totalSectors) * sectorSize_, 0) {}

int32_t ImageFormatOf(Layout layout) {
    switch (layout) {
        case Layout::Raw:
        case Layout::Drive512: return kFormatRaw;
        case Layout::Hdf: return kFormatHdf;
        default: return kFormatHdf256;
    }
}

uint8_t* VolumeBuilder::Logical(uint64_t sector) {
    const std::size_t end = static_cast<std::size_t>(sector + 1) * sectorSize_;
    if (logical_.size() < end) logical_.resize(end, 0);
    return logical_.data() + sector * sectorSize_;
}

uint64_t VolumeBuilder::FirstSector(int zonari) const {
    const uint8_t* table = logical_.data();
    const ZonariEntry e = ReadZonariEntry(table, EntrySize(), zonari);
    return static_cast<uint64_t>(e.StartCylinder) * heads * sectorsPerTrack;
}

void VolumeBuilder::AddZonari(int index, uint16_t startCylinder, uint8_t catSectors,
                              uint16_t sizeSectors) {
    ZonariEntry e;
    e.Letter = static_cast<uint8_t>("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[index]);
    e.StartCylinder = startCylinder;
    e.CatSectors = catSectors;
    e.SizeSectors = sizeSectors;
    WriteZonariEntry(Logical(0), EntrySize(), index, e);
    if (sectorSize_ == 256) {
        Logical(0)[222] = 'J';
        Logical(0)[223] = 'R';
    }
    const uint64_t first = FirstSector(index);
    for (uint32_t i = 0; i < catSectors; ++i) std::memset(Logical(first + i), 0, sectorSize_);
    CatHeader h;
    h.NextFree = catSectors;
    h.SizeSectors = sizeSectors;
    h.CatSectors = catSectors;
    h.Letter = e.Letter;
    h.StartCylinder = startCylinder;
    WriteCatHeader(Logical(first), h);
}

void VolumeBuilder::AddAllZonaris(uint16_t cylinders, uint8_t catSectors) {
    const uint32_t perCylinder = heads * sectorsPerTrack;
    for (int i = 0; i < 36; ++i) {
        const uint32_t size = std::min<uint32_t>(cylinders * perCylinder, 65535);
        AddZonari(i, static_cast<uint16_t>(1 + i * cylinders), catSectors,
                  static_cast<uint16_t>(size));
    }
}

void VolumeBuilder::CopyTable() {
    uint8_t* copy = Logical(2);   // first: it may grow the volume
    std::memcpy(copy, Logical(0), sectorSize_);
}

CatHeader VolumeBuilder::Header(int zonari) { return ReadCatHeader(Logical(FirstSector(zonari))); }

void VolumeBuilder::SetHeader(int zonari, const CatHeader& h) {
    WriteCatHeader(Logical(FirstSector(zonari)), h);
}

int VolumeBuilder::AddFile(int zonari, const std::string& name, uint8_t type,
                           const std::vector<uint8_t>& data, uint16_t param1, uint16_t param2,
                           uint16_t registerAddress, int fileSectors) {
    const uint64_t first = FirstSector(zonari);
    CatHeader h = Header(zonari);
    // Find the first empty slot.
    int slot = 0;
    for (;; ++slot) {
        const uint64_t byte = sectorSize_ + 32ull * slot;
        uint8_t* p = Logical(first + byte / sectorSize_) + byte % sectorSize_;
        if (p[cat_entry::Name] == 0) break;
    }
    const uint32_t sectors = fileSectors >= 0
                                 ? static_cast<uint32_t>(fileSectors)
                                 : static_cast<uint32_t>((data.size() + sectorSize_ - 1) / sectorSize_);
    CatEntry e;
    e.Type = type;
    e.Name = PaddedName(name);
    e.Length = static_cast<uint16_t>(data.size());
    e.Param1 = param1;
    e.Param2 = param2;
    e.FileStart = h.NextFree;
    e.FileSectors = static_cast<uint8_t>(sectors);
    e.RegisterAddress = registerAddress;
    const uint64_t byte = sectorSize_ + 32ull * slot;
    WriteCatEntry(Logical(first + byte / sectorSize_) + byte % sectorSize_, e);
    for (std::size_t i = 0; i < data.size(); ++i)
        Logical(first + h.NextFree + i / sectorSize_)[i % sectorSize_] = data[i];
    h.NextFree = static_cast<uint16_t>(h.NextFree + sectors);
    SetHeader(zonari, h);
    return slot;
}

std::vector<uint8_t> VolumeBuilder::Bytes() const {
    std::vector<uint8_t> out;
    const uint32_t sectors = static_cast<uint32_t>(logical_.size() / sectorSize_);
    switch (layout_) {
        case Layout::Raw:
        case Layout::Drive512: return logical_;
        case Layout::Hdf:
        case Layout::Hdf256: {
            const uint32_t cyl = sectors / (heads * sectorsPerTrack);
            auto h = MakeHdfHeader(layout_ == Layout::Hdf256, cyl, heads, sectorsPerTrack);
            out.assign(h.begin(), h.end());
            out.insert(out.end(), logical_.begin(), logical_.end());
            return out;
        }
        case Layout::EightBitDrive:
            out.resize(static_cast<std::size_t>(sectors) * 512);
            for (uint32_t s = 0; s < sectors; ++s)
                PackSector256(logical_.data() + static_cast<std::size_t>(s) * 256, out.data() + s * 512ull);
            return out;
    }
    return out;
}

std::array<uint8_t, kNameLength> PaddedName(const std::string& name) {
    std::array<uint8_t, kNameLength> n;
    n.fill(' ');
    std::memcpy(n.data(), name.data(), std::min<std::size_t>(name.size(), kNameLength));
    return n;
}

}  // namespace zxft::test
