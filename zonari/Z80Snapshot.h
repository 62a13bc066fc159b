// Z80 snapshots: reading versions 1 to 3 (48K pages) into a zonari RAM
// image, and the version 1 header that export writes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "common/Messages.h"

namespace zxft {

// The largest Z80 file read: what the file buffer holds. A 48K file of
// three uncompressed pages after the longest additional header is 49,248
// bytes; room is left for pages of other kinds, which are passed over.
inline constexpr std::size_t kZ80MaxFileSize = 255 * 512;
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

// Whether the first bytes of a Z80 file (at least 38, or the whole file
// when shorter) are of a machine other than a 48K Spectrum: a version 2 or
// 3 hardware mode of a 128K, +2, +3, Pentagon, Timex ... machine, or the
// 48K modified into a 16K. Version 1 files are always 48K.
bool Z80IsOtherMachine(const uint8_t* file, std::size_t size);

// Reads a whole Z80 file (file, size) into ram, the 48K image from ZX
// address 16384, and pushes the registers into it. Returns the refusal, or
// nothing with registerAddress set. Bytes the file does not supply are 0.
std::optional<Msg> ReadZ80Snapshot(const uint8_t* file, std::size_t size, uint8_t* ram,
                                   uint16_t& registerAddress);

// The 30-byte version 1 header for the RegisterBlock at registerAddress of
// the 48K image ram (uncompressed RAM follows it).
void BuildZ80Header(const uint8_t* ram, uint16_t registerAddress, uint8_t header[kZ80HeaderSize]);

}  // namespace zxft
