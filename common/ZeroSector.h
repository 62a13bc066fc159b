// One sector of zeros for every write that clears a sector or fills a new
// image: a 512-byte logical sector is the largest any medium here takes.
#pragma once
#include <array>
#include <cstdint>

namespace zxft {

inline constexpr std::array<uint8_t, 512> kZeroSector{};

}  // namespace zxft
