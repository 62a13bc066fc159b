#include "zonari/ImportPlan.h"

#include <algorithm>

#include "zonari/Catalogue.h"
#include "zonari/VolumeFormat.h"
#include "zonari/ZonariBounds.h"

namespace zxft {

bool IsRoomRefusal(Msg code) { return code == Msg::NoPlaceInZonari || code == Msg::NoPlaceInCat; }

uint64_t KbRoundedUp(uint64_t sectors, uint32_t sectorsPerKb) {
    const uint64_t per = std::max<uint32_t>(sectorsPerKb, 1);
    return (sectors + per - 1) / per;
}

void ImportPlan::Add(const ImportResult& r) {
    for (const PlacedFile& f : r.placed) {
        if (f.zonari < 0 || f.zonari >= 36) continue;
        ZonariRoom& row = rows_[f.zonari];
        ++row.files;
        row.sectorsNeeded += f.sectors;
        ++stored_[f.zonari];
        storedSectors_[f.zonari] += f.sectors;
    }
    if (!r.refusal || !IsRoomRefusal(*r.refusal) || !r.refusedAt) return;
    const PlacedFile& f = *r.refusedAt;
    if (f.zonari < 0 || f.zonari >= 36) return;
    ZonariRoom& row = rows_[f.zonari];
    ++row.files;
    ++row.refused;
    row.sectorsNeeded += f.sectors;
    refusedForRoom_ = true;
    // The rest of a tape refused part way needs its room as well.
    for (const PlacedFile& behind : r.behindRefusal) {
        if (behind.zonari < 0 || behind.zonari >= 36) continue;
        ZonariRoom& to = rows_[behind.zonari];
        ++to.files;
        ++to.refused;
        to.sectorsNeeded += behind.sectors;
    }
}

std::vector<ZonariRoom> ImportPlan::Table(Volume& v, const CylinderGeometry& g) const {
    std::vector<ZonariRoom> table;
    for (int z = 0; z < 36; ++z) {
        if (rows_[z].files == 0) continue;
        ZonariRoom row = rows_[z];
        row.zonari = z;
        // A zonari of no sectors has no catalogue to read: nothing is free.
        row.noSectors = TableEntry(v, z).SizeSectors == 0;
        if (!row.noSectors) {
            if (TableFault(v, g, z) || !LoadCatalogue(v, g, z) || CatalogueFault(v, z)) {
                row.unknown = true;
            } else {
                const CatHeader h = ReadCatHeader(v.CatBuffer.data());
                const CatalogueSlots slots = LoadedSlots(v, z);
                uint64_t freeSlots = 0;
                for (uint64_t k = slots.Used(); slots.Holds(k); ++k) ++freeSlots;
                // CatalogueFault keeps NextFree inside the zonari.
                const uint64_t freeNow = h.SizeSectors > h.NextFree ? h.SizeSectors - h.NextFree : 0;
                row.sectorsFree = freeNow + storedSectors_[z];
                row.slotsFree = freeSlots + stored_[z];
            }
        }
        table.push_back(row);
    }
    return table;
}

}  // namespace zxft
