// TAP tape images: the header and data block bytes that export writes, and
// a reader that walks the blocks of a PC file through the storage seam.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/Storage.h"
#include "zonari/TapeBlocks.h"
#include "zonari/VolumeFormat.h"

namespace zxft {

inline constexpr std::size_t kTapLeadSize = 24;
// Where the parts of the lead lie: the header block behind its length, the
// data block's length, its flag.
inline constexpr std::size_t kTapLeadHeaderAt = 2;
inline constexpr std::size_t kTapLeadDataLengthAt = 21;
inline constexpr std::size_t kTapLeadFlagAt = 23;
inline constexpr uint16_t kTapHeaderBlockLength = 19;
// The longest block import takes: a 48K data block with its flag and checksum.
inline constexpr uint16_t kTapMaxBlockLength = 49154;
// The longest data a tape block can carry: its length field holds data + 2.
inline constexpr uint32_t kTapMaxDataLength = 65535 - 2;

// The 24 bytes ahead of a tape file's data: the 19-byte header block with
// its length and checksum, then the data block's length and flag 0xFF.
void BuildTapLead(const CatEntry& e, uint8_t out[kTapLeadSize]);

// The data block's checksum: 0xFF XOR every data byte.
uint8_t TapDataChecksum(const uint8_t* data, std::size_t length);

// Walks the blocks of a TAP file from its start; Consumed() counts the
// bytes taken, block lengths included.
class TapReader {
public:
    // Failed: the file holds the bytes, but reading them did not bring them.
    enum class Step { Ok, End, Truncated, Failed };

    TapReader(Storage& file, uint64_t size) : file_(file), size_(size) {}

    // The next block's length. End when the file is used up before it,
    // Truncated when only one byte of the length is there.
    Step ReadLength(uint16_t& length);
    // The block's bytes; Truncated when the file ends inside it.
    Step ReadBlock(uint8_t* dst, uint16_t length);

    uint64_t Consumed() const { return consumed_; }
    // The system's words for the read that made the last step Failed.
    const std::string& Cause() const { return cause_; }
    bool AtEnd() const { return consumed_ >= size_; }

private:
    Storage& file_;
    uint64_t size_;
    uint64_t consumed_ = 0;
    std::string cause_;
};

// The blocks a TAP file holds by their length fields, whatever their
// contents; a block the file ends inside counts too.
uint32_t CountTapBlocks(Storage& file, uint64_t size);

// The blocks of a TAP file, for the import.
class TapBlocks : public TapeBlocks {
public:
    TapBlocks(Storage& file, uint64_t size) : reader_(file, size) {}
    Step Next(uint8_t* dst, uint16_t& length) override;
    std::string ReadCause() const override { return reader_.Cause(); }

private:
    TapReader reader_;
};

}  // namespace zxft
