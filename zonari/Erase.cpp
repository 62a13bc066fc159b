#include "zonari/Erase.h"

#include <algorithm>
#include <cstring>

#include "common/Letters.h"
#include "zonari/Catalogue.h"
#include "zonari/Volume.h"
#include "zonari/VolumeFormat.h"
#include "zonari/ZonariBounds.h"

namespace zxft {

EraseStep EraseCatalogueFile(AppState& s, const SelectionItem& pick) {
    EraseStep step;
    if (pick.zonari >= kZonariCount || pick.slot < 0) return step;
    // A zonari of no cylinders lists nothing: no slot of it holds a file.
    if (TableEntry(s, pick.zonari).SizeSectors == 0) return step;
    if (const auto fault = TableFault(s, pick.zonari)) {
        step.outcome = EraseOutcome::Damaged;
        step.fault = *fault;
        return step;
    }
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
    // Entries lie together from slot 0: a slot behind an empty one is not
    // listed, whatever its bytes say, and its "file" is none of the zonari's.
    for (uint64_t q = sectorSize; q < p; q += kCatEntrySize)
        if (cat[q + cat_entry::Name] == 0) return step;
    if (const auto fault = CatalogueFault(s, pick.zonari)) {
        step.outcome = EraseOutcome::Damaged;
        step.fault = *fault;
        return step;
    }

    const uint8_t* rawName = cat + p + cat_entry::Name;
    step.name.assign(rawName, std::find(rawName, rawName + kNameLength, 0));

    const bool last = p + kCatEntrySize >= end || cat[p + kCatEntrySize + cat_entry::Name] == 0;
    if (!last) {
        step.outcome = EraseOutcome::NotLast;
        return step;
    }

    CatHeader h = ReadCatHeader(cat);
    const CatEntry e = ReadCatEntry(cat + p);
    // The catalogue was found sound, so the files lie between the catalogue
    // and NextFree apart from each other: stepping back over this file's
    // sectors stays above the catalogue. It stays above every other file
    // too, should this one not be the highest stored.
    // An empty slot (one erased already) holds no file, whatever its other
    // bytes say: nothing is stepped back over.
    const uint32_t sectors = cat[p + cat_entry::Name] == 0 ? 0 : e.FileSectors;
    uint32_t next = static_cast<uint32_t>(h.NextFree) - sectors;
    for (uint64_t q = sectorSize; q < p; q += kCatEntrySize) {
        const CatEntry o = ReadCatEntry(cat + q);
        if (o.FileSectors != 0) next = std::max<uint32_t>(next, o.FileStart + o.FileSectors);
    }
    h.NextFree = static_cast<uint16_t>(next);
    WriteCatHeader(cat, h);
    std::memset(cat + p, 0, kCatEntrySize);

    const uint64_t first = ZonariFirstSector(s, TableEntry(s, pick.zonari));
    const uint64_t rel = p / sectorSize;
    // The entry's sector goes first and reaches the medium before the
    // header: if it is refused, or a crash comes between, the header keeps
    // its NextFree, or the next import would store over a file still listed.
    if (!WriteVolumeSector(s.Volume, first + rel, cat + rel * sectorSize) ||
        !FlushVolume(s.Volume) || !WriteVolumeSector(s.Volume, first, cat) ||
        !FlushVolume(s.Volume)) {
        step.outcome = EraseOutcome::WriteFailed;
        return step;
    }
    step.outcome = EraseOutcome::Erased;
    return step;
}

std::string ErasedStatusText(int erased) { return std::to_string(erased) + " files erased."; }

}  // namespace zxft
