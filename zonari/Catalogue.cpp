#include "zonari/Catalogue.h"

#include <algorithm>

#include "zonari/Volume.h"

namespace zxft {

ZonariEntry TableEntry(const AppState& s, int zonari) {
    return ReadZonariEntry(s.SectorBuffer.data(), s.Volume.EntrySize, zonari);
}

uint64_t ZonariFirstSector(const AppState& s, const ZonariEntry& e) {
    return static_cast<uint64_t>(e.StartCylinder) * s.SectorsPerTrack * s.Heads;
}

bool LoadCatalogue(AppState& s, int zonari) {
    const ZonariEntry e = TableEntry(s, zonari);
    return ReadVolumeSectors(s.Volume, ZonariFirstSector(s, e), e.CatSectors,
                             s.Browser.CatBuffer.data());
}

uint32_t CatalogueBytes(const AppState& s, int zonari) {
    const uint32_t loaded = TableEntry(s, zonari).CatSectors;
    const uint32_t header = ReadCatHeader(s.Browser.CatBuffer.data()).CatSectors;
    return std::min(loaded, header) * s.Volume.SectorSize;
}

}  // namespace zxft
