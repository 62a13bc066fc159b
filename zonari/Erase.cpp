#include "zonari/Erase.h"

#include <algorithm>
#include <cstring>

#include "common/Letters.h"
#include "zonari/Catalogue.h"
#include "zonari/Volume.h"
#include "zonari/VolumeFormat.h"

namespace zxft {

EraseStep EraseCatalogueFile(AppState& s, const SelectionItem& pick) {
    EraseStep step;
    if (pick.zonari >= kZonariCount || pick.slot < 0) return step;
    // A catalogue that did not come whole would be written back with the
    // missing part as zeros: better to leave it alone.
    if (!LoadCatalogue(s, pick.zonari)) {
        step.outcome = EraseOutcome::ReadFailed;
        return step;
    }
    uint8_t* cat = s.Browser.CatBuffer.data();
    const uint32_t sectorSize = s.Volume.SectorSize;
    const uint64_t end = CatalogueBytes(s, pick.zonari);
    const uint64_t p = sectorSize + static_cast<uint64_t>(kCatEntrySize) * pick.slot;
    // The pick may come from a listing under another geometry or before the
    // catalogue changed; a slot past the catalogue's end holds no entry, and
    // "erasing" it would write into the zonari's data.
    if (p + kCatEntrySize > end) return step;

    const uint8_t* rawName = cat + p + cat_entry::Name;
    step.name.assign(rawName, std::find(rawName, rawName + kNameLength, 0));

    const bool last = p + kCatEntrySize >= end || cat[p + kCatEntrySize + cat_entry::Name] == 0;
    if (!last) {
        step.outcome = EraseOutcome::NotLast;
        return step;
    }

    CatHeader h = ReadCatHeader(cat);
    const CatEntry e = ReadCatEntry(cat + p);
    h.NextFree = static_cast<uint16_t>(h.NextFree - e.FileSectors);
    WriteCatHeader(cat, h);
    std::memset(cat + p, 0, kCatEntrySize);

    const uint64_t first = ZonariFirstSector(s, TableEntry(s, pick.zonari));
    const uint64_t rel = p / sectorSize;
    // The entry's sector goes first: if it is refused, the header must keep
    // its NextFree, or the next import would store over a file still listed.
    if (!WriteVolumeSector(s.Volume, first + rel, cat + rel * sectorSize) ||
        !WriteVolumeSector(s.Volume, first, cat)) {
        step.outcome = EraseOutcome::WriteFailed;
        return step;
    }
    step.outcome = EraseOutcome::Erased;
    return step;
}

std::string ErasedStatusText(int erased) { return std::to_string(erased) + " files erased."; }

}  // namespace zxft
