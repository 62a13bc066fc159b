#include "zonari/VolumeCheck.h"

#include <vector>

#include "common/Letters.h"
#include "drives/Recognition.h"
#include "zonari/Catalogue.h"

namespace zxft {

bool HoldsZonariTable(const Volume& v) {
    // Noise carries a letter at its place in one entry of 36 about one time
    // in seven, three of them almost never; a table some of whose entries
    // were never made holds nothing else but zeros.
    int ownLetters = 0;
    bool onlyLetters = true;
    for (int i = 0; i < kZonariCount; ++i) {
        const uint8_t letter = TableEntry(v, i).Letter;
        if (letter == static_cast<uint8_t>(ZonariLetter(i))) ++ownLetters;
        else if (letter != 0 && ZonariIndexOf(static_cast<char>(letter)) < 0) onlyLetters = false;
    }
    return ownLetters >= 3 || (ownLetters >= 1 && onlyLetters);
}

std::optional<std::string> NotAVolume(Volume& v) {
    if (HoldsZonariTable(v)) return std::nullopt;
    // The words come from the medium's own bytes, header included: the
    // table alone cannot tell a PC disk from a blank card.
    const uint32_t dataStart = v.OnDrive ? 0 : v.ImageOffset;
    std::vector<uint8_t> head(static_cast<std::size_t>(dataStart) + 512);
    if (!v.VolumeHandle) return "nothing (no medium is open)";
    const IoResult r = v.VolumeHandle->ReadAt(0, head.data(), head.size());
    if (r.Failed() && r.bytes <= dataStart) return "nothing that could be read (" + r.cause + ")";
    return MediumFound(head.data(), static_cast<std::size_t>(r.bytes), dataStart);
}

}  // namespace zxft
