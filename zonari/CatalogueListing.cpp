#include "zonari/CatalogueListing.h"

#include <algorithm>

#include "common/AppState.h"
#include "common/FormatTraits.h"
#include "zonari/Catalogue.h"
#include "zonari/CatalogueSlots.h"
#include "zonari/Volume.h"
#include "zonari/VolumeFormat.h"

namespace zxft {

namespace {

// The line is laid out in a field of this many spaces and cut after the
// last digit of Length; a fixed-pitch font lines the columns up.
constexpr std::size_t kLineField = 60;
constexpr std::size_t kTypeColumn = 17;
constexpr std::size_t kParam1Column = 19;
constexpr std::size_t kCommaColumn = 24;

}  // namespace

int KbDivisor(int32_t imageFormat) { return static_cast<int>(ImageTraits(imageFormat).SectorsPerKb); }

std::string ZonariLine(const uint8_t* table, uint32_t entrySize, int index, int32_t imageFormat) {
    const ZonariEntry e = ReadZonariEntry(table, entrySize, index);
    std::string line(1, static_cast<char>(e.Letter));
    line += ":  ";
    line += std::to_string(e.SizeSectors / KbDivisor(imageFormat));
    line += " KB";
    return line;
}

std::string ZonariLine(const Volume& v, int index, int32_t imageFormat) {
    return ZonariLine(v.SectorBuffer.data(), v.EntrySize(), index, imageFormat);
}

std::string CatalogueLine(const uint8_t* entry) {
    const CatEntry e = ReadCatEntry(entry);
    std::string field(kLineField, ' ');
    std::copy(e.Name.begin(), e.Name.end(), field.begin());
    field[kTypeColumn] = e.Type == 0 ? 'B' : 'C';
    const std::string param1 = std::to_string(e.Param1);
    field.replace(kParam1Column, param1.size(), param1);
    field[kCommaColumn] = ',';
    const std::string length = std::to_string(e.Length);
    field.replace(kCommaColumn + 1, length.size(), length);
    field.resize(kCommaColumn + 1 + length.size());
    return field;
}

std::vector<std::string> CatalogueLines(const uint8_t* catalogue, uint32_t catalogueBytes,
                                        uint32_t sectorSize) {
    std::vector<std::string> lines;
    const CatalogueSlots slots(catalogue, catalogueBytes, sectorSize);
    for (uint32_t k = 0, used = slots.Used(); k < used; ++k) lines.push_back(CatalogueLine(slots.At(k)));
    return lines;
}

std::vector<std::string> CatalogueLines(const Volume& v, int zonari) {
    return CatalogueLines(v.CatBuffer.data(), CatalogueBytes(v, zonari), v.SectorSize());
}

CatalogueUsage UsageOf(const uint8_t* catalogue, int32_t imageFormat) {
    const CatHeader h = ReadCatHeader(catalogue);
    CatalogueUsage u;
    // A damaged header can put NextFree in the catalogue or past the end;
    // the figures count only what lies between the catalogue and the end.
    const int size = h.SizeSectors;
    const int cat = std::min<int>(h.CatSectors, size);
    const int next = std::clamp<int>(h.NextFree, cat, size);
    u.usedSectors = next - cat;
    u.freeSectors = size - next;
    u.usedKb = u.usedSectors / KbDivisor(imageFormat);
    u.freeKb = u.freeSectors / KbDivisor(imageFormat);
    return u;
}

std::string UsageLine(const uint8_t* catalogue, int32_t imageFormat) {
    const CatalogueUsage u = UsageOf(catalogue, imageFormat);
    return "Used: " + std::to_string(u.usedKb) + " KB, Free: " + std::to_string(u.freeKb) + " KB";
}

}  // namespace zxft
