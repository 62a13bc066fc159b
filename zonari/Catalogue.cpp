#include "zonari/Catalogue.h"

#include <algorithm>
#include <cstring>

namespace zxft {

ZonariEntry TableEntry(const Volume& v, int zonari) {
    return ReadZonariEntry(v.SectorBuffer.data(), v.EntrySize(), zonari);
}

uint64_t ZonariFirstSector(const CylinderGeometry& g, const ZonariEntry& e) {
    // Cylinder (16 bits) x 32 x 32 bits can pass 64 bits; such a zonari is
    // put where no medium reaches instead of wrapping onto real sectors.
    const uint64_t perCylinder = g.SectorsPerCylinder();
    if (perCylinder != 0 && e.StartCylinder > kUnreachableSector / perCylinder)
        return kUnreachableSector;
    return e.StartCylinder * perCylinder;
}

bool LoadCatalogue(Volume& v, const CylinderGeometry& g, int zonari) {
    v.CatZonari = kNoZonari;
    const ZonariEntry e = TableEntry(v, zonari);
    if (e.CatSectors == 0) {
        // No sector is read, not even the header: a zero header, rather than
        // the header of the zonari loaded before, is what is shown then.
        std::memset(v.CatBuffer.data(), 0, v.SectorSize());
        return false;
    }
    if (e.SizeSectors == 0) {
        // A zonari of no cylinders starts where the next one does: the
        // sectors there are that zonari's catalogue, not this one's. It
        // holds nothing, and nothing failed.
        std::memset(v.CatBuffer.data(), 0, v.SectorSize());
        v.CatZonari = zonari;
        v.CatFirstSector = ZonariFirstSector(g, e);
        v.CatSectorsHeld = 0;
        return true;
    }
    const uint64_t first = ZonariFirstSector(g, e);
    if (!ReadVolumeSectors(v, first, e.CatSectors, v.CatBuffer.data())) return false;
    v.CatZonari = zonari;
    v.CatFirstSector = first;
    v.CatSectorsHeld = e.CatSectors;
    return true;
}

uint32_t CatalogueBytes(const Volume& v, int zonari) {
    const ZonariEntry e = TableEntry(v, zonari);
    const uint32_t loaded = e.CatSectors;
    const uint32_t header = ReadCatHeader(v.CatBuffer.data()).CatSectors;
    // Sectors past the zonari's end belong to whatever lies there (the next
    // zonari's catalogue, for a zonari of no cylinders), not to this one.
    const uint32_t inside = e.SizeSectors;
    return std::min({loaded, header, inside}) * v.SectorSize();
}

CatalogueSlots LoadedSlots(const Volume& v, int zonari) {
    return CatalogueSlots(v.CatBuffer.data(), CatalogueBytes(v, zonari), v.SectorSize());
}

bool HoldsLeftover(const CatalogueSlots& slots, uint64_t slot) {
    return slots.Holds(slot) && !slots.Free(slot);
}

bool ClearLeftoverSlot(Volume& v, uint64_t first, const CatalogueSlots& slots, uint64_t slot) {
    if (slot == 0 || !HoldsLeftover(slots, slot)) return true;
    const uint32_t ss = v.SectorSize();
    const uint64_t p = slots.Offset(slot);
    std::memset(v.CatBuffer.data() + p, 0, kCatEntrySize);
    const uint64_t rel = p / ss;
    if (rel == slots.Offset(slot - 1) / ss) return true;
    return WriteVolumeSector(v, first + rel, v.CatBuffer.data() + rel * ss) && FlushVolume(v);
}

}  // namespace zxft
