// 48K SNA snapshots read into a zonari RAM image.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "common/Messages.h"

namespace zxft {

inline constexpr std::size_t kSnaFileSize = 49179;
inline constexpr std::size_t kSnaHeaderSize = 27;

// Whether a file of this size is a 128K SNA: the 48K layout, 4 bytes more,
// then the other five (or, with the page at 0xC000 twice, six) 16K pages.
inline bool IsSna128Size(std::size_t size) { return size == 131103 || size == 147487; }

// Reads a whole SNA file into ram (48K from ZX address 16384) and pushes
// the registers; the PC stays where the SNA keeps it, on the stack at SP.
// Returns the refusal, or nothing with registerAddress set.
std::optional<Msg> ReadSnaSnapshot(const uint8_t* file, std::size_t size, uint8_t* ram,
                                   uint16_t& registerAddress);

}  // namespace zxft
