// The slots of a loaded catalogue: 32-byte entries from byte SectorSize on
// (the header fills sector 0), as far as the catalogue's bytes go. Entries
// lie together from slot 0: the first slot whose name begins with a zero
// byte ends the used ones, whatever the bytes behind it say.
#pragma once
#include <cstdint>

#include "zonari/VolumeFormat.h"

namespace zxft {

// Byte of slot k in a catalogue of sectorSize-byte sectors.
inline uint64_t CatSlotOffset(uint32_t sectorSize, uint64_t slot) {
    return sectorSize + static_cast<uint64_t>(kCatEntrySize) * slot;
}

class CatalogueSlots {
public:
    // catalogueBytes: how much of catalogue belongs to it (CatalogueBytes).
    CatalogueSlots(const uint8_t* catalogue, uint64_t catalogueBytes, uint32_t sectorSize)
        : cat_(catalogue), bytes_(catalogueBytes), sectorSize_(sectorSize) {}

    uint64_t Offset(uint64_t slot) const { return CatSlotOffset(sectorSize_, slot); }
    // Whether slot k lies whole inside the catalogue.
    bool Holds(uint64_t slot) const { return Offset(slot) + kCatEntrySize <= bytes_; }
    // The 32 bytes of a slot it holds.
    const uint8_t* At(uint64_t slot) const { return cat_ + Offset(slot); }
    // Past the catalogue, or a name that begins with a zero byte.
    bool Free(uint64_t slot) const { return !Holds(slot) || At(slot)[cat_entry::Name] == 0; }
    // The used slots: 0 up to the first free one, which is where a new
    // entry goes (when the catalogue holds it).
    uint32_t Used() const {
        uint32_t n = 0;
        while (!Free(n)) ++n;
        return n;
    }
    CatEntry Entry(uint64_t slot) const { return ReadCatEntry(At(slot)); }

private:
    const uint8_t* cat_;
    uint64_t bytes_;
    uint32_t sectorSize_;
};

}  // namespace zxft
