// The room an import asks of each zonari: the files that went or were to go
// there, the sectors they take and the sectors and catalogue slots the
// zonari had free before the first of them, so that a collection too large
// for its zonaris says by how much. Gathered from the import's own results,
// so a rehearsal in memory and the import itself tell the same figures.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "zonari/Import.h"
#include "zonari/Volume.h"

namespace zxft {

struct ZonariRoom {
    int zonari = 0;
    uint32_t files = 0;          // stored there, or refused for want of room or a slot
    uint32_t refused = 0;        // of them, the ones refused
    uint64_t sectorsNeeded = 0;  // the FileSectors of all of them
    uint64_t sectorsFree = 0;    // between NextFree and the zonari's end, before the import
    uint64_t slotsFree = 0;      // free catalogue slots, before the import
    // The catalogue could not be read or is damaged: the free figures are
    // not known (and are 0).
    bool unknown = false;
    // A zonari of no sectors has no catalogue either: what it lacks is room.
    bool noSectors = false;

    uint64_t SectorsShort() const { return sectorsNeeded > sectorsFree ? sectorsNeeded - sectorsFree : 0; }
    uint64_t SlotsShort() const { return !noSectors && files > slotsFree ? files - slotsFree : 0; }
    bool Fits() const { return !unknown && SectorsShort() == 0 && SlotsShort() == 0; }
};

class ImportPlan {
public:
    // What importing one PC file did: its stored files, and the file a
    // zonari refused for room or a slot.
    void Add(const ImportResult& r);
    // Whether a zonari refused a file for want of room or a catalogue slot.
    bool RefusedForRoom() const { return refusedForRoom_; }
    // The zonaris the files went or were to go to, in the order of their
    // letters, with the free figures of before the import: what the
    // catalogue holds now with what this import put in added back. Loads
    // each of those catalogues (CatBuffer holds the last of them after).
    std::vector<ZonariRoom> Table(Volume& v, const CylinderGeometry& g) const;

private:
    std::array<ZonariRoom, 36> rows_{};
    std::array<uint32_t, 36> stored_{};          // files stored by this import
    std::array<uint64_t, 36> storedSectors_{};   // and their sectors
    bool refusedForRoom_ = false;
};

// Whether a refusal is one for want of room or of a catalogue slot.
bool IsRoomRefusal(Msg code);

// Sectors as whole KB, rounded up: a shortfall of one sector is not "0 KB".
uint64_t KbRoundedUp(uint64_t sectors, uint32_t sectorsPerKb);

}  // namespace zxft
