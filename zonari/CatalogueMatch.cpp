#include "zonari/CatalogueMatch.h"

#include <cstdio>

#include "zonari/Catalogue.h"
#include "zonari/VolumeFormat.h"

namespace zxft {

namespace {

std::string LetterText(uint8_t c) {
    if (c > 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", c);
    return hex;
}

}  // namespace

std::optional<CatalogueMismatch> CheckCatalogueHeader(const Volume& v, int zonari) {
    const ZonariEntry e = TableEntry(v, zonari);
    // No catalogue, or one of no cylinders (its place is the next zonari's).
    if (e.CatSectors == 0 || e.SizeSectors == 0) return std::nullopt;
    const CatHeader h = ReadCatHeader(v.CatBuffer.data());
    if (h.Letter == e.Letter && h.StartCylinder == e.StartCylinder) return std::nullopt;
    return CatalogueMismatch{e.Letter, e.StartCylinder, h.Letter, h.StartCylinder};
}

std::string CatalogueMismatchText(const CatalogueMismatch& m) {
    return "zonari " + LetterText(m.tableLetter) + ": its catalogue header reads letter " +
           LetterText(m.headerLetter) + " at cylinder " + std::to_string(m.headerCylinder) +
           ", not " + LetterText(m.tableLetter) + " at cylinder " + std::to_string(m.tableCylinder);
}

}  // namespace zxft
