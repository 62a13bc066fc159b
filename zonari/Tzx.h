// TZX tape images: the signature and version, and a walk over the blocks
// that hands the import the bytes of each data block as a TAP block holds
// them. Blocks that only shape the signal or describe the tape are stepped
// over by their lengths; blocks whose bytes are a recorded waveform, data
// blocks of no bytes, and blocks of an id this reader does not know (by the
// 4-byte length every block since TZX 1.10 begins with) are passed over
// and noted. Blocks are numbered from 0 after the 10-byte
// header, as tzxlist numbers them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Storage.h"
#include "zonari/TapeBlocks.h"

namespace zxft {

inline constexpr std::size_t kTzxHeaderSize = 10;
inline constexpr uint8_t kTzxMajorVersion = 1;

// Whether the bytes begin with the TZX signature "ZXTape!" and 0x1A.
bool HasTzxSignature(const uint8_t* bytes, std::size_t size);

class TzxReader : public TapeBlocks {
public:
    // A block that holds tape bytes only as a waveform.
    struct PassedOver {
        uint32_t block;
        std::string kind;   // "direct recording", "CSW recording", "generalized data",
                            // "unknown id 0x41", "empty standard speed data"
    };

    TzxReader(Storage& file, uint64_t size) : file_(file), size_(size) {}

    // Reads the signature and the version: Ok, Failed, or Refused (not a
    // TZX tape, or a version this reader does not know).
    Step Start();
    Step Next(uint8_t* dst, uint16_t& length) override;
    Refusal Refused() const override { return refusal_; }
    std::string ReadCause() const override { return cause_; }

    const std::vector<PassedOver>& Passed() const { return passed_; }
    // Data blocks handed over by Next so far.
    uint32_t DataBlocks() const { return dataBlocks_; }

private:
    enum class Plain { Yes, No, Failed };
    Step Refuse(Msg code, std::string text);
    // Whether a generalized data block's data part is plain bytes: two
    // symbols, whole bytes, the zero bit the shorter symbol, every table
    // inside the block. Then dataAt and dataLength say where they lie.
    Plain PlainBytesOf(uint64_t body, uint64_t bodyLength, uint64_t& dataAt, uint64_t& dataLength);
    // Reads n bytes at offset; false when they did not all come.
    bool Read(uint64_t offset, uint8_t* dst, std::size_t n);

    Storage& file_;
    uint64_t size_;
    uint64_t pos_ = kTzxHeaderSize;
    uint32_t block_ = 0;
    uint32_t dataBlocks_ = 0;
    Refusal refusal_;
    std::string cause_;   // the system's words for the last read that came short
    std::vector<PassedOver> passed_;
};

}  // namespace zxft
