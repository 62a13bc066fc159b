#include "zonari/CompactErase.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/Letters.h"
#include "zonari/Catalogue.h"
#include "zonari/VolumeFormat.h"
#include "zonari/ZonariBounds.h"

namespace zxft {

namespace {

struct Compaction {
    Volume& v;
    uint64_t first;   // the zonari's first sector
    uint32_t catSectors, sizeSectors;
    EraseStep& step;

    bool Failed() {
        step.outcome = EraseOutcome::WriteFailed;
        step.cause = v.FailureCause;
        return false;
    }
    // One slot's sector to the medium, then flushed.
    bool WriteSlot(uint32_t slot, const CatEntry* e) {
        const uint32_t ss = v.SectorSize();
        const uint64_t p = CatSlotOffset(ss, slot);
        uint8_t* cat = v.CatBuffer.data();
        if (e) WriteCatEntry(cat + p, *e);
        else std::memset(cat + p, 0, kCatEntrySize);
        const uint64_t rel = p / ss;
        return (WriteVolumeSector(v, first + rel, cat + rel * ss) && FlushVolume(v)) || Failed();
    }
    bool WriteNextFree(uint32_t next) {
        uint8_t* cat = v.CatBuffer.data();
        CatHeader h = ReadCatHeader(cat);
        h.NextFree = static_cast<uint16_t>(next);
        WriteCatHeader(cat, h);
        return (WriteVolumeSector(v, first, cat) && FlushVolume(v)) || Failed();
    }
    // Copies count sectors from one place of the zonari to another that no
    // entry lists; both lie after the catalogue and inside the zonari.
    bool Copy(uint32_t from, uint32_t to, uint32_t count, std::vector<uint8_t>& buffer) {
        if (count == 0) return true;
        if (from < catSectors || to < catSectors || from + count > sizeSectors || to + count > sizeSectors)
            return Failed();
        if (!ReadVolumeSectors(v, first + from, count, buffer.data())) {
            step.outcome = EraseOutcome::ReadFailed;
            step.cause = v.FailureCause;
            return false;
        }
        return (WriteVolumeSectors(v, first + to, count, buffer.data()) && FlushVolume(v)) || Failed();
    }
};

}  // namespace

EraseStep CompactErase(Volume& v, const CylinderGeometry& g, const SelectionItem& pick) {
    if (auto refused = LoadCatalogueForErase(v, g, pick)) return *refused;
    EraseStep step;
    const CatalogueSlots slots = LoadedSlots(v, pick.zonari);
    const uint32_t slot = static_cast<uint32_t>(pick.slot);
    if (!slots.Holds(slot) || slots.Free(slot)) return step;
    if (const auto fault = CatalogueFault(v, pick.zonari)) {
        step.outcome = EraseOutcome::Damaged;
        step.fault = *fault;
        return step;
    }
    const uint32_t used = slots.Used();
    // A slot behind the end of the list is no file, whatever its bytes say.
    if (slot >= used) return step;
    if (slot + 1 == used) return EraseCatalogueFile(v, g, pick);

    const CatEntry erased = slots.Entry(slot);
    {
        const uint8_t* raw = erased.Name.data();
        step.name.assign(raw, std::find(raw, raw + kNameLength, 0));
    }
    const ZonariEntry t = TableEntry(v, pick.zonari);
    const CatHeader h = ReadCatHeader(v.CatBuffer.data());
    // The files that move, in the order of their slots; they must lie in
    // that order too, each above the ones before, or moving them down one
    // behind the other would put one over another.
    std::vector<CatEntry> moving;
    uint32_t moved = 0;
    for (uint32_t k = slot + 1; k < used; ++k) {
        moving.push_back(slots.Entry(k));
        moved += moving.back().FileSectors;
    }
    // Where the first of them goes: behind every file that stays.
    uint32_t base = t.CatSectors;
    for (uint32_t k = 0; k < slot; ++k) {
        const CatEntry e = slots.Entry(k);
        if (e.FileSectors) base = std::max<uint32_t>(base, static_cast<uint32_t>(e.FileStart) + e.FileSectors);
    }
    uint32_t previousEnd = base;
    for (const CatEntry& e : moving) {
        if (!e.FileSectors) continue;
        if (e.FileStart < previousEnd) {
            step.outcome = EraseOutcome::Damaged;
            step.fault = std::string("zonari ") + ZonariLetter(pick.zonari) +
                         ": the files after it are not stored in the order of the catalogue";
            return step;
        }
        previousEnd = static_cast<uint32_t>(e.FileStart) + e.FileSectors;
    }
    const uint32_t freeSectors = static_cast<uint32_t>(h.SizeSectors) - h.NextFree;
    if (moved > freeSectors) {
        step.outcome = EraseOutcome::NoRoom;
        step.neededSectors = moved;
        step.freeSectors = freeSectors;
        return step;
    }

    Compaction c{v, ZonariFirstSector(g, t), t.CatSectors, std::min<uint32_t>(h.SizeSectors, t.SizeSectors), step};
    std::vector<uint8_t> buffer(static_cast<std::size_t>(255) * v.SectorSize());
    // Each file is copied above NextFree, which is raised over the copy
    // before the slot in front of its own names it.
    uint32_t staged = h.NextFree;
    std::vector<uint32_t> stagedAt;
    for (std::size_t i = 0; i < moving.size(); ++i) {
        CatEntry e = moving[i];
        if (!c.Copy(e.FileStart, staged, e.FileSectors, buffer)) return step;
        stagedAt.push_back(staged);
        e.FileStart = static_cast<uint16_t>(e.FileSectors ? staged : e.FileStart);
        staged += e.FileSectors;
        if (e.FileSectors && !c.WriteNextFree(staged)) return step;
        if (!c.WriteSlot(slot + static_cast<uint32_t>(i), &e)) return step;
    }
    // The last slot lists the last file's old place, which is now a twin.
    if (!c.WriteSlot(used - 1, nullptr)) return step;
    // Then down into the places that nothing lists any more.
    uint32_t place = base;
    for (std::size_t i = 0; i < moving.size(); ++i) {
        CatEntry e = moving[i];
        if (!e.FileSectors) {
            continue;
        }
        if (!c.Copy(stagedAt[i], place, e.FileSectors, buffer)) return step;
        e.FileStart = static_cast<uint16_t>(place);
        if (!c.WriteSlot(slot + static_cast<uint32_t>(i), &e)) return step;
        place += e.FileSectors;
    }
    if (!c.WriteNextFree(place)) return step;
    step.outcome = EraseOutcome::Erased;
    return step;
}

void FollowCompaction(std::span<SelectionItem> later, const SelectionItem& erased) {
    for (SelectionItem& p : later) {
        if (p.zonari != erased.zonari || p.slot < erased.slot) continue;
        p.slot = p.slot == erased.slot ? -1 : p.slot - 1;
    }
}

}  // namespace zxft
