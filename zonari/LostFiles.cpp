#include "zonari/LostFiles.h"

#include <algorithm>

#include "common/Letters.h"
#include "zonari/Catalogue.h"
#include "zonari/CatalogueSlots.h"
#include "zonari/GuessGeometry.h"
#include "zonari/VolumeOpen.h"
#include "zonari/ZonariBounds.h"

namespace zxft {

namespace {

uint64_t BadIn(const std::vector<BadSectors>& bad, uint64_t first, uint64_t count) {
    uint64_t n = 0;
    for (const auto& b : bad) {
        const uint64_t a = std::max(b.first, first);
        const uint64_t e = std::min(b.first + b.count, first + count);
        if (a < e) n += e - a;
    }
    return n;
}

std::string NameOf(const CatEntry& e) {
    std::size_t n = e.Name.size();
    while (n > 0 && (e.Name[n - 1] == ' ' || e.Name[n - 1] == 0)) --n;
    return std::string(reinterpret_cast<const char*>(e.Name.data()), n);
}

}  // namespace

std::vector<LostItem> LostFiles(Volume& v, const CylinderGeometry& g,
                                const std::vector<BadSectors>& bad) {
    std::vector<LostItem> lost;
    if (bad.empty()) return lost;
    if (BadIn(bad, 0, 1) > 0) {
        lost.push_back({.kind = LostItem::Kind::Table});
        return lost;
    }
    if (!ReadZonariTable(v)) return lost;
    for (int z = 0; z < kZonariCount; ++z) {
        const ZonariEntry entry = TableEntry(v, z);
        if (entry.SizeSectors == 0 || entry.CatSectors == 0) continue;
        const uint64_t first = ZonariFirstSector(g, entry);
        if (first >= kUnreachableSector) continue;
        const uint32_t catSectors = std::min<uint32_t>(entry.CatSectors, entry.SizeSectors);
        // The slots before the first lost catalogue sector can still be read.
        uint32_t readable = catSectors;
        for (uint32_t k = 0; k < catSectors; ++k) {
            if (BadIn(bad, first + k, 1) == 0) continue;
            lost.push_back({.kind = LostItem::Kind::Catalogue,
                            .zonari = z,
                            .letter = static_cast<char>(entry.Letter),
                            .sector = k});
            readable = std::min(readable, k);
        }
        if (readable == 0 || !LoadCatalogue(v, g, z)) continue;
        const uint64_t held = std::min<uint64_t>(CatalogueBytes(v, z), uint64_t{readable} * v.SectorSize());
        const CatalogueSlots slots(v.CatBuffer.data(), held, v.SectorSize());
        for (uint32_t slot = 0; !slots.Free(slot); ++slot) {
            const CatEntry e = slots.Entry(slot);
            if (e.FileSectors == 0) continue;
            const uint64_t n = BadIn(bad, first + e.FileStart, e.FileSectors);
            if (n == 0) continue;
            lost.push_back({.kind = LostItem::Kind::File,
                            .zonari = z,
                            .letter = static_cast<char>(entry.Letter),
                            .name = NameOf(e),
                            .type = e.Type,
                            .snapshot = e.IsSnapshot(),
                            .badSectors = static_cast<uint32_t>(n),
                            .sectors = e.FileSectors});
        }
    }
    return lost;
}

std::vector<LostItem> LostFilesOfImage(const AppState& state, Services& svc, const std::string& image,
                                       uint64_t startSector, const std::vector<SectorRange>& bad) {
    if (bad.empty()) return {};
    AppState s = state;
    s.SourceIndex = kSourceImage;
    s.SourcePath = image;
    Volume v;
    VolumeOpenRequest request;
    request.mode = OpenMode::Read;
    if (!OpenVolume(v, s, svc, request)) return {};
    if (!ProductMatches(v, static_cast<uint32_t>(GeometryOf(s).SectorsPerCylinder()))) {
        const GuessResult guess = FindCylinderProduct(v);
        if (guess.found) ApplyCylinderProduct(s, guess.product);
    }
    std::vector<BadSectors> logical;
    for (const auto& b : bad) {
        if (b.End() <= startSector) continue;
        const uint64_t first = std::max(b.first, startSector);
        logical.push_back({first - startSector, b.End() - first});
    }
    return LostFiles(v, GeometryOf(s), logical);
}

}  // namespace zxft
