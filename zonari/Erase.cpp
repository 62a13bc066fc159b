#include "zonari/Erase.h"

#include <algorithm>
#include <cstring>

#include "common/Letters.h"
#include "zonari/Catalogue.h"
#include "zonari/Volume.h"
#include "zonari/VolumeFormat.h"
#include "zonari/ZonariBounds.h"

namespace zxft {

std::optional<EraseStep> LoadCatalogueForErase(Volume& v, const CylinderGeometry& g,
                                                const SelectionItem& pick) {
    EraseStep step;
    if (pick.zonari >= kZonariCount || pick.slot < 0) return step;
    // A zonari of no cylinders lists nothing: no slot of it holds a file.
    if (TableEntry(v, pick.zonari).SizeSectors == 0) return step;
    if (const auto fault = TableFault(v, g, pick.zonari)) {
        step.outcome = EraseOutcome::Damaged;
        step.fault = *fault;
        return step;
    }
    // A catalogue that did not come whole would be written back with the
    // missing part as zeros: better to leave it alone.
    if (!LoadCatalogue(v, g, pick.zonari)) {
        step.outcome = EraseOutcome::ReadFailed;
        step.cause = v.FailureCause;
        return step;
    }
    return std::nullopt;
}

EraseStep EraseCatalogueFile(Volume& v, const CylinderGeometry& g, const SelectionItem& pick) {
    if (auto refused = LoadCatalogueForErase(v, g, pick)) return *refused;
    EraseStep step;
    uint8_t* cat = v.CatBuffer.data();
    const uint32_t sectorSize = v.SectorSize();
    const CatalogueSlots slots = LoadedSlots(v, pick.zonari);
    const uint32_t slot = static_cast<uint32_t>(pick.slot);
    // The pick may come from a listing under another geometry or before the
    // catalogue changed; a slot past the catalogue's end holds no entry, and
    // "erasing" it would write into the zonari's data.
    if (!slots.Holds(slot)) return step;
    // Entries lie together from slot 0: a slot behind an empty one is not
    // listed, whatever its bytes say, and its "file" is none of the zonari's.
    const uint32_t used = slots.Used();
    if (used < slot) return step;
    if (const auto fault = CatalogueFault(v, pick.zonari)) {
        step.outcome = EraseOutcome::Damaged;
        step.fault = *fault;
        return step;
    }

    const uint64_t p = slots.Offset(slot);
    const uint8_t* rawName = cat + p + cat_entry::Name;
    step.name.assign(rawName, std::find(rawName, rawName + kNameLength, 0));

    if (!slots.Free(slot + 1)) {
        step.outcome = EraseOutcome::NotLast;
        return step;
    }

    CatHeader h = ReadCatHeader(cat);
    const CatEntry e = slots.Entry(slot);
    // The catalogue was found sound, so the files lie between the catalogue
    // and NextFree apart from each other: stepping back over this file's
    // sectors stays above the catalogue. It stays above every other file
    // too, should this one not be the highest stored.
    // An empty slot (one erased already) holds no file, whatever its other
    // bytes say: nothing is stepped back over.
    const uint32_t sectors = slots.Free(slot) ? 0 : e.FileSectors;
    uint32_t next = static_cast<uint32_t>(h.NextFree) - sectors;
    for (uint32_t k = 0; k < slot; ++k) {
        const CatEntry o = slots.Entry(k);
        if (o.FileSectors != 0) next = std::max<uint32_t>(next, o.FileStart + o.FileSectors);
    }
    h.NextFree = static_cast<uint16_t>(next);
    WriteCatHeader(cat, h);
    std::memset(cat + p, 0, kCatEntrySize);

    const uint64_t first = ZonariFirstSector(g, TableEntry(v, pick.zonari));
    const uint64_t rel = p / sectorSize;
    // The entry's sector goes first and reaches the medium before the
    // header: if it is refused, or a crash comes between, the header keeps
    // its NextFree, or the next import would store over a file still listed.
    if (!WriteVolumeSector(v, first + rel, cat + rel * sectorSize) ||
        !FlushVolume(v) || !WriteVolumeSector(v, first, cat) ||
        !FlushVolume(v)) {
        step.outcome = EraseOutcome::WriteFailed;
        step.cause = v.FailureCause;
        return step;
    }
    step.outcome = EraseOutcome::Erased;
    return step;
}

std::string ErasedStatusText(int erased) { return std::to_string(erased) + " files erased."; }

}  // namespace zxft
