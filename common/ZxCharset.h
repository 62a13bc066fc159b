// The ZX Spectrum's character set as Unicode, for names read from a volume
// and shown on a PC: the ASCII letters as they are, except the pound sign
// at 0x60, the up arrow at 0x5E and the copyright sign at 0x7F; the 16
// block graphics at 0x80-0x8F as the quadrant blocks; '?' for the control
// codes (colours, cursor moves) and for the user graphics and keyword
// tokens of the upper half, which have no character of their own. The text
// is always valid UTF-8, so a terminal never receives a raw byte.
#pragma once
#include <cstdint>
#include <string>

namespace zxft {

// The code point byte b stands for on the Spectrum's screen.
char32_t ZxCodePoint(uint8_t b);

// bytes, each taken as a ZX character, as UTF-8.
std::string ZxToUtf8(const std::string& bytes);

// One code point as UTF-8.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace zxft
