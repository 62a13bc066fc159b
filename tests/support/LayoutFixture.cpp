#include "tests/support/LayoutFixture.h"

#include <cstring>

#include "tests/support/VolumeMount.h"
#include "zonari/Catalogue.h"
#include "zonari/Volume.h"
#include "zonari/VolumeOpen.h"

namespace zxft::test {

void LayoutRig::Select(Layout layout, std::vector<uint8_t> bytes, uint32_t cylinders,
                       uint32_t heads, uint32_t sectorsPerTrack) {
    const bool drive = IsDriveLayout(layout);
    PlaceSource(storage, s, std::move(bytes), drive, kRigDrive, kRigImagePath, ImageFormatOf(layout), heads,
                sectorsPerTrack, path_);
    s.Cylinders = cylinders;
    if (drive) {
        s.DriveByteLengths[kRigDrive] = Bytes().size();
        s.DriveSectorCounts[kRigDrive] = static_cast<uint32_t>(Bytes().size() / 512);
    }
}

bool LayoutRig::OpenBuilt(const VolumeBuilder& b, Layout layout) {
    const uint32_t perCylinder = b.heads * b.sectorsPerTrack;
    std::vector<uint8_t> bytes = b.Bytes();
    Select(layout, std::move(bytes), 0, b.heads, b.sectorsPerTrack);
    s.Cylinders = static_cast<uint32_t>(Bytes().size() / 512 / (perCylinder ? perCylinder : 1));
    return OpenVolume(volume, s, svc);
}

int StoreFileDirect(Volume& v, const AppState& s, int zonari, const std::string& name,
                    const std::vector<uint8_t>& data, uint16_t param1) {
    LoadCatalogue(v, GeometryOf(s), zonari);
    uint8_t* cat = v.CatBuffer.data();
    const uint32_t ss = v.SectorSize();
    const uint32_t end = CatalogueBytes(v, zonari);
    int slot = 0;
    while (ss + 32u * slot + 32 <= end && cat[ss + 32 * slot + cat_entry::Name] != 0) ++slot;
    if (ss + 32u * slot + 32 > end) return -1;
    CatHeader h = ReadCatHeader(cat);
    const uint32_t sectors = static_cast<uint32_t>((data.size() + ss - 1) / ss);
    CatEntry e;
    e.Type = 3;
    e.Name = PaddedName(name);
    e.Length = static_cast<uint16_t>(data.size());
    e.Param1 = param1;
    e.Param2 = 32768;
    e.FileStart = h.NextFree;
    e.FileSectors = static_cast<uint8_t>(sectors);
    const uint32_t p = ss + 32 * slot;
    WriteCatEntry(cat + p, e);
    const uint64_t first = ZonariFirstSector(GeometryOf(s), TableEntry(v, zonari));
    std::vector<uint8_t> padded(static_cast<std::size_t>(sectors) * ss, 0);
    std::memcpy(padded.data(), data.data(), data.size());
    for (uint32_t i = 0; i < sectors; ++i)
        WriteVolumeSector(v, first + h.NextFree + i, padded.data() + i * ss);
    h.NextFree = static_cast<uint16_t>(h.NextFree + sectors);
    WriteCatHeader(cat, h);
    WriteVolumeSector(v, first + p / ss, cat + (p / ss) * ss);
    WriteVolumeSector(v, first, cat);
    return slot;
}

}  // namespace zxft::test
