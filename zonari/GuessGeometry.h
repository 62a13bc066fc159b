// Finding sectors per track x heads from the zonari table: the product P
// under which the cylinder numbers of zonaris A, B and C point at sectors
// whose CatHeader carries the letters A, B and C.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "common/AppState.h"
#include "zonari/Volume.h"

namespace zxft {

inline constexpr uint32_t kGuessFirstProduct = 32;
inline constexpr uint32_t kGuessLastProduct = 4095;

struct GuessResult {
    bool found = false;
    uint32_t product = 0;
    bool readFailed = false;   // a sector inside the medium could not be read
    std::string cause;         // the system's words for that read
};

// Tries P = 32 to 4095 on the open volume; onCandidate,
// when given, hears of each P before it is tried.
GuessResult FindCylinderProduct(Volume& v,
                                const std::function<void(uint32_t)>& onCandidate = {});

// Whether the CatHeaders of zonaris A, B and C lie at StartCylinder x P.
// A sector past the end of the medium (mediumBytes) simply does not match;
// one inside it that cannot be read sets readFailed.
bool ProductMatches(Volume& v, uint32_t product, uint64_t mediumBytes = UINT64_MAX,
                    bool* readFailed = nullptr);

// Sets SectorsPerTrack and Heads from P: 17 x P/17 when 17 divides it (tested
// first), else 32 x P/32 when 32 does; otherwise nothing changes. True when
// the geometry was set.
bool ApplyCylinderProduct(AppState& s, uint32_t product);

std::string CandidateStatusText(uint32_t product);   // "P is Sec/tr*Heads "
std::string GuessedStatusText(uint32_t product);     // "P guess... "
inline constexpr const char* kNotGuessedText = "Not guessed.";

}  // namespace zxft
