// Loading a zonari's catalogue and the bounds of its slots.
#pragma once
#include <cstdint>

#include "zonari/CatalogueSlots.h"
#include "zonari/Volume.h"
#include "zonari/VolumeFormat.h"

namespace zxft {

// The table entry of zonari index (0 to 35) from the volume's table.
ZonariEntry TableEntry(const Volume& v, int zonari);

// A first sector beyond every medium that still leaves room for the relative
// sectors added to it (file starts, catalogue sectors) without wrapping.
inline constexpr uint64_t kUnreachableSector = UINT64_MAX / 4;

// StartCylinder x SectorsPerTrack x Heads, in 64 bits; kUnreachableSector
// when the product passes it, so that it never wraps.
uint64_t ZonariFirstSector(const CylinderGeometry& g, const ZonariEntry& e);

// Reads the catalogue of zonari index into CatBuffer (CatSectors from the
// table) and records it as that zonari's. False when the read did not bring
// every byte (the rest is zero), and when the table gives no catalogue
// sector (the header is then zero); CatBuffer then holds no zonari's.
bool LoadCatalogue(Volume& v, const CylinderGeometry& g, int zonari);

// Bytes of CatBuffer that hold this catalogue: CatSectors of the loaded
// header, never more than the sectors the table let LoadCatalogue read nor
// than the zonari holds, so no slot past the catalogue (or stale bytes of
// another) is ever taken.
uint32_t CatalogueBytes(const Volume& v, int zonari);

// The slots of the catalogue of zonari in CatBuffer.
CatalogueSlots LoadedSlots(const Volume& v, int zonari);

// Whether slot k of the loaded catalogue holds leftover bytes: a name that
// does not begin with a zero byte although the list ends before it.
bool HoldsLeftover(const CatalogueSlots& slots, uint64_t slot);

// Clears slot k of the loaded catalogue (whose first sector is first) when
// it holds a name: the slot behind the one about to be filled, so that the
// entry written there ends the list. When the slot shares no sector with
// slot k - 1 its sector is written and flushed at once; otherwise only
// CatBuffer changes and the write of the filled slot's sector carries it.
// False when the medium refused the write.
bool ClearLeftoverSlot(Volume& v, uint64_t first, const CatalogueSlots& slots, uint64_t slot);

}  // namespace zxft
