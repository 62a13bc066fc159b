// What the import of a tape takes from a tape image of any kind (TAP, TZX):
// its data blocks one after another, each as a TAP file holds it (flag,
// contents, checksum), so that every kind of tape is stored by one rule.
#pragma once
#include <cstdint>
#include <string>

#include "common/Messages.h"

namespace zxft {

class TapeBlocks {
public:
    enum class Step {
        Ok,        // the block's bytes are in dst (unless it is shorter than 2)
        End,       // no block is left
        Cut,       // the file ends inside a block or its length
        TooLong,   // longer than kTapMaxBlockLength: nothing was read
        Failed,    // the file holds the bytes, but reading them did not bring them
        Refused,   // the image itself is faulty: Refusal says how
    };
    struct Refusal {
        Msg code = Msg::FaultyTap;
        std::string text;   // replaces the table's text when set
    };

    virtual ~TapeBlocks() = default;
    // The next block into dst, which holds kTapMaxBlockLength bytes. A block
    // of length 0 or 1 has no room for a flag and a checksum and is not read.
    virtual Step Next(uint8_t* dst, uint16_t& length) = 0;
    // Why the last Next said Refused.
    virtual Refusal Refused() const { return {}; }
    // The system's words for the read that made the last Next say Failed.
    virtual std::string ReadCause() const { return {}; }
};

}  // namespace zxft
