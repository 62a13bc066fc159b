// Z80 snapshots: reading versions 1 to 3 (48K pages) into a zonari RAM
// image, and the version 1 header that export writes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "common/Messages.h"

namespace zxft {

inline constexpr std::size_t kZ80MaxFileSize = 49200;
inline constexpr std::size_t kZ80HeaderSize = 30;

struct UnpackResult {
    std::size_t inputPos = 0;  // after the last code used
    bool complete = false;     // the output reached outEnd exactly
};

// Expands the Z80 run-length code from in[inputPos...inSize) into
// out[outStart...outEnd). Codes are never read past inSize and never written
// past outEnd: a run that would pass outEnd, or input that ends before
// outEnd is reached, gives complete = false. A lone 0xED as the last byte
// of the output is written alone: whatever follows it (the next block, the
// version 1 end mark, or nothing) belongs to what comes next.
UnpackResult UnpackZ80Data(const uint8_t* in, std::size_t inSize, std::size_t inputPos,
                           uint8_t* out, std::size_t outStart, std::size_t outEnd);

// Reads a whole Z80 file (file, size) into ram, the 48K image from ZX
// address 16384, and pushes the registers into it. Returns the refusal, or
// nothing with registerAddress set. Bytes the file does not supply are 0.
std::optional<Msg> ReadZ80Snapshot(const uint8_t* file, std::size_t size, uint8_t* ram,
                                   uint16_t& registerAddress);

// The 30-byte version 1 header for the RegisterBlock at registerAddress of
// the 48K image ram (uncompressed RAM follows it).
void BuildZ80Header(const uint8_t* ram, uint16_t registerAddress, uint8_t header[kZ80HeaderSize]);

}  // namespace zxft
