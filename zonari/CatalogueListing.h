// The lines the browser shows, built from the buffers alone, so that the
// desktop program and `zxft ls` print the same text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zxft {

class Volume;

// Sectors to KB: halves on a 512-byte volume, quarters on an 8-bit one.
int KbDivisor(int32_t imageFormat);

// Line of zonari index (0 to 35) of the table: the entry's Letter byte, ":",
// two spaces, SizeSectors in KB and " KB". The table holds 36 entries of
// entrySize bytes.
std::string ZonariLine(const uint8_t* table, uint32_t entrySize, int index, int32_t imageFormat);
// The same from the volume's table.
std::string ZonariLine(const Volume& v, int index, int32_t imageFormat);

// Line of the 32-byte catalogue entry: 15 name bytes as they stand, two
// spaces, "B" or "C", a space, Param1 padded to column 24, "," and Length.
std::string CatalogueLine(const uint8_t* entry);

// Lines of the catalogue slots from catalogue byte sectorSize on, 32 bytes
// each, up to the first empty name or catalogueBytes, whichever is first.
// Nothing at or past catalogueBytes is read.
std::vector<std::string> CatalogueLines(const uint8_t* catalogue, uint32_t catalogueBytes,
                                        uint32_t sectorSize);
// The lines of the catalogue of zonari in the volume's CatBuffer.
std::vector<std::string> CatalogueLines(const Volume& v, int zonari);

// Used and free space from the header at the start of the catalogue. The
// 16-bit fields are taken as ints, so a NextFree below CatSectors or above
// SizeSectors gives a negative figure rather than a wrapped one.
struct CatalogueUsage {
    int usedSectors = 0;
    int freeSectors = 0;
    int usedKb = 0;
    int freeKb = 0;
};
CatalogueUsage UsageOf(const uint8_t* catalogue, int32_t imageFormat);

// "Used: N KB, Free: M KB".
std::string UsageLine(const uint8_t* catalogue, int32_t imageFormat);

}  // namespace zxft
