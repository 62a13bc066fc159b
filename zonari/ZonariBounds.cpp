#include "zonari/ZonariBounds.h"

#include <algorithm>
#include <vector>

#include "common/Letters.h"
#include "platform/Storage.h"
#include "zonari/Catalogue.h"

namespace zxft {

namespace {

std::string Zonari(int z) { return std::string("zonari ") + ZonariLetter(z) + ": "; }

std::string Num(uint64_t n) { return std::to_string(n); }

// The entry's name without its trailing spaces, as the user reads it.
std::string ShownName(const CatEntry& e) {
    std::string n(e.Name.begin(), e.Name.end());
    n = n.substr(0, n.find('\0'));
    while (!n.empty() && n.back() == ' ') n.pop_back();
    return n;
}

}  // namespace

std::optional<uint64_t> VolumeSectors(const Volume& v) {
    if (!v.VolumeHandle) return std::nullopt;
    const IoResult size = v.VolumeHandle->Size();
    if (!size.Ok()) return std::nullopt;
    return SectorsInBytes(v, size.bytes);
}

std::optional<std::string> TableFault(const Volume& v, const CylinderGeometry& g, int z) {
    const ZonariEntry e = TableEntry(v, z);
    if (e.CatSectors == 0) return Zonari(z) + "the table gives it no catalogue sector";
    if (e.SizeSectors < e.CatSectors)
        return Zonari(z) + "its catalogue of " + Num(e.CatSectors) +
               " sectors is larger than the zonari (" + Num(e.SizeSectors) + " sectors)";
    const uint64_t first = ZonariFirstSector(g, e);
    if (first < kTableSectors)
        return Zonari(z) + "its catalogue lies on the zonari table (start cylinder " +
               Num(e.StartCylinder) + ")";
    const uint64_t end = first + e.SizeSectors;
    if (const auto sectors = VolumeSectors(v); sectors && end > *sectors)
        return Zonari(z) + "it reaches past the end of the " +
               (v.OnDrive ? "drive" : "image") + " (sector " + Num(end - 1) +
               " of " + Num(*sectors) + ")";
    for (int o = 0; o < kZonariCount; ++o) {
        if (o == z) continue;
        const ZonariEntry other = TableEntry(v, o);
        if (other.SizeSectors == 0) continue;   // holds no sector (a zonari of no cylinders)
        const uint64_t ofirst = ZonariFirstSector(g, other);
        if (ofirst == first) return Zonari(z) + "it shares its catalogue with zonari " + ZonariLetter(o);
        if (first < ofirst + other.SizeSectors && ofirst < end)
            return Zonari(z) + "it overlaps zonari " + ZonariLetter(o);
    }
    return std::nullopt;
}

std::optional<std::string> CatalogueFault(const Volume& v, int z) {
    const ZonariEntry t = TableEntry(v, z);
    const uint8_t* cat = v.CatBuffer.data();
    const CatHeader h = ReadCatHeader(cat);
    // A header that is not this zonari's is most often another place on
    // the disk read under the wrong geometry: nothing there may be trusted.
    if (h.Letter != t.Letter || h.StartCylinder != t.StartCylinder)
        return Zonari(z) + "the catalogue header names zonari " +
               std::string(1, static_cast<char>(h.Letter >= 0x20 && h.Letter < 0x7F ? h.Letter : '?')) +
               " at cylinder " + Num(h.StartCylinder) + ", the table zonari " + ZonariLetter(z) +
               " at cylinder " + Num(t.StartCylinder) + " (wrong geometry?)";
    if (h.SizeSectors > t.SizeSectors)
        return Zonari(z) + "the catalogue header claims " + Num(h.SizeSectors) +
               " sectors, the table gives " + Num(t.SizeSectors);
    if (h.CatSectors > t.CatSectors)
        return Zonari(z) + "the catalogue header claims " + Num(h.CatSectors) +
               " catalogue sectors, the table gives " + Num(t.CatSectors);
    if (h.NextFree < t.CatSectors)
        return Zonari(z) + "next free sector " + Num(h.NextFree) + " lies in the catalogue";
    if (h.NextFree > h.SizeSectors)
        return Zonari(z) + "next free sector " + Num(h.NextFree) + " lies past the end of the zonari (" +
               Num(h.SizeSectors) + " sectors)";

    struct Run {
        uint32_t start, end;
        std::string name;
    };
    std::vector<Run> runs;
    const CatalogueSlots slots = LoadedSlots(v, z);
    for (uint32_t k = 0, used = slots.Used(); k < used; ++k) {
        const CatEntry e = slots.Entry(k);
        if (e.FileSectors == 0) continue;
        const uint32_t fileEnd = static_cast<uint32_t>(e.FileStart) + e.FileSectors;
        if (e.FileStart < t.CatSectors)
            return Zonari(z) + "file " + ShownName(e) + " lies in the catalogue (sector " +
                   Num(e.FileStart) + ")";
        if (fileEnd > h.NextFree)
            return Zonari(z) + "file " + ShownName(e) + " reaches past the next free sector " +
                   Num(h.NextFree);
        runs.push_back({e.FileStart, fileEnd, ShownName(e)});
    }
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.start < b.start; });
    for (std::size_t i = 1; i < runs.size(); ++i)
        if (runs[i].start < runs[i - 1].end)
            return Zonari(z) + "files " + runs[i - 1].name + " and " + runs[i].name + " overlap";
    return std::nullopt;
}

bool FileInsideZonari(const Volume& v, int z, const CatEntry& e) {
    if (e.FileSectors == 0) return true;
    const ZonariEntry t = TableEntry(v, z);
    return e.FileStart >= t.CatSectors &&
           static_cast<uint32_t>(e.FileStart) + e.FileSectors <= t.SizeSectors;
}

}  // namespace zxft
