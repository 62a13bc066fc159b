// Writing TZX tape images: the pieces an export puts around the TAP blocks
// it makes, so that the same blocks go into either kind of tape. A TZX of
// ours is the header, one text description block saying where the tape came
// from, then one standard-speed data block per TAP block, each followed by
// the pause tapeconv gives the blocks of a TAP, so that tapeconv turns it
// back into the very TAP.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zonari/Tzx.h"

namespace zxft {

inline constexpr uint8_t kTzxWrittenMinorVersion = 20;
inline constexpr uint8_t kTzxStandardSpeedId = 0x10;
inline constexpr uint8_t kTzxTextDescriptionId = 0x30;
inline constexpr uint16_t kTzxPauseMs = 1000;
// Ahead of a standard-speed block's TAP bytes: id, pause, TAP length.
inline constexpr std::size_t kTzxDataLeadSize = 5;
// The text block's length is one byte.
inline constexpr std::size_t kTzxLongestText = 255;

// "ZXTape!", 0x1A, version 1.20.
void BuildTzxHeader(uint8_t out[kTzxHeaderSize]);

// The id, pause and length ahead of a TAP block of tapLength bytes.
void BuildTzxDataLead(uint16_t tapLength, uint8_t out[kTzxDataLeadSize]);

// A text description block of text: bytes outside printable ASCII become
// '?', and text past 255 bytes is cut.
std::vector<uint8_t> TzxTextBlock(const std::string& text);

// "zxft: card.hdf, zonari R" or "zxft: card.hdf, zonaris R, S": no longer
// than a text block holds, the zonaris kept whole and the volume's name cut
// at its front ("...") when the two do not fit.
std::string TzxDescription(const std::string& volumeName, const std::vector<int>& zonaris);

}  // namespace zxft
