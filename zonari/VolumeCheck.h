// Whether an open medium is a Zonari DoS volume at all: the one decision
// the browser and the command line take before they list or copy anything,
// so that neither shows the bytes of a PC disk or a tape as 36 zonaris.
#pragma once
#include <optional>
#include <string>

#include "zonari/Volume.h"

namespace zxft {

// Whether the zonari table read into SectorBuffer is one that a layout
// wrote: three entries carry the letter of their own place (a damaged
// entry or two do not hide a volume), or one does and every other entry's
// letter is a zonari's or zero (an entry never made).
bool HoldsZonariTable(const Volume& v);

// Nothing for a volume; otherwise what the medium holds instead, in words
// ("a PC disk (DOS master boot record)"), read from its first bytes.
std::optional<std::string> NotAVolume(Volume& v);

}  // namespace zxft
