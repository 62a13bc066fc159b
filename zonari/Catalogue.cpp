#include "zonari/Catalogue.h"

#include <algorithm>
#include <cstring>

#include "zonari/Volume.h"

namespace zxft {

ZonariEntry TableEntry(const AppState& s, int zonari) {
    return ReadZonariEntry(s.SectorBuffer.data(), s.Volume.EntrySize, zonari);
}

uint64_t ZonariFirstSector(const AppState& s, const ZonariEntry& e) {
    // Cylinder (16 bits) x 32 x 32 bits can pass 64 bits; such a zonari is
    // put where no medium reaches instead of wrapping onto real sectors.
    const uint64_t perCylinder = static_cast<uint64_t>(s.SectorsPerTrack) * s.Heads;
    if (perCylinder != 0 && e.StartCylinder > kUnreachableSector / perCylinder)
        return kUnreachableSector;
    return e.StartCylinder * perCylinder;
}

bool LoadCatalogue(AppState& s, int zonari) {
    const ZonariEntry e = TableEntry(s, zonari);
    if (e.CatSectors == 0) {
        // No sector is read, not even the header: a zero header, rather than
        // the header of the zonari loaded before, is what is shown then.
        std::memset(s.Browser.CatBuffer.data(), 0, s.Volume.SectorSize);
        return false;
    }
    if (e.SizeSectors == 0) {
        // A zonari of no cylinders starts where the next one does: the
        // sectors there are that zonari's catalogue, not this one's. It
        // holds nothing, and nothing failed.
        std::memset(s.Browser.CatBuffer.data(), 0, s.Volume.SectorSize);
        return true;
    }
    return ReadVolumeSectors(s.Volume, ZonariFirstSector(s, e), e.CatSectors,
                             s.Browser.CatBuffer.data());
}

uint32_t CatalogueBytes(const AppState& s, int zonari) {
    const ZonariEntry e = TableEntry(s, zonari);
    const uint32_t loaded = e.CatSectors;
    const uint32_t header = ReadCatHeader(s.Browser.CatBuffer.data()).CatSectors;
    // Sectors past the zonari's end belong to whatever lies there (the next
    // zonari's catalogue, for a zonari of no cylinders), not to this one.
    const uint32_t inside = e.SizeSectors;
    return std::min({loaded, header, inside}) * s.Volume.SectorSize;
}

}  // namespace zxft
