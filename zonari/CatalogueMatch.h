// Whether a loaded catalogue is the one the zonari table points at. Each
// catalogue header repeats its zonari's letter and start cylinder; a
// geometry that puts the cylinders elsewhere finds sectors that do not say
// so, and what they hold is no catalogue to list or count.
#pragma once
#include <optional>
#include <string>

#include "zonari/Volume.h"

namespace zxft {

struct CatalogueMismatch {
    uint8_t tableLetter = 0;
    uint16_t tableCylinder = 0;
    uint8_t headerLetter = 0;
    uint16_t headerCylinder = 0;
};

// With the catalogue of zonari index in the volume's CatBuffer: nothing
// when the header names the table's letter and start cylinder (or the table
// gives the zonari no catalogue), else both.
std::optional<CatalogueMismatch> CheckCatalogueHeader(const Volume& v, int zonari);

// "zonari A: its catalogue header reads letter 0x00 at cylinder 0, not A at
// cylinder 1"
std::string CatalogueMismatchText(const CatalogueMismatch& m);

}  // namespace zxft
