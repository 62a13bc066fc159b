#include "zonari/VolumeCheck.h"

#include <vector>

#include "common/Letters.h"
#include "drives/Recognition.h"
#include "zonari/Catalogue.h"

namespace zxft {

bool HoldsZonariTable(const Volume& v) {
    bool ownLetter = false;
    for (int i = 0; i < kZonariCount; ++i) {
        const uint8_t letter = TableEntry(v, i).Letter;
        if (letter == 0) continue;
        if (ZonariIndexOf(static_cast<char>(letter)) < 0) return false;
        if (letter == static_cast<uint8_t>(ZonariLetter(i))) ownLetter = true;
    }
    return ownLetter;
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
