#include "zonari/Tap.h"

#include <cstring>

#include "common/Bytes.h"

namespace zxft {

void BuildTapLead(const CatEntry& e, uint8_t out[kTapLeadSize]) {
    PutLe16(out + 0, kTapHeaderBlockLength);
    out[2] = 0x00;
    out[3] = e.Type;
    std::memcpy(out + 4, e.Name.data(), 10);
    PutLe16(out + 14, e.Length);
    PutLe16(out + 16, e.Param1);
    PutLe16(out + 18, e.Param2);
    uint8_t sum = 0;
    for (int i = 3; i <= 19; ++i) sum ^= out[i];
    out[20] = sum;
    PutLe16(out + 21, static_cast<uint16_t>(e.Length + 2));
    out[23] = 0xFF;
}

uint8_t TapDataChecksum(const uint8_t* data, std::size_t length) {
    // Eight bytes at a time, folded at the end: the byte loop took a
    // quarter of the time a mounted folder spends serving a file's read.
    uint64_t words = 0;
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t w;
        std::memcpy(&w, data + i, 8);
        words ^= w;
    }
    words ^= words >> 32;
    words ^= words >> 16;
    words ^= words >> 8;
    uint8_t sum = static_cast<uint8_t>(0xFF ^ words);
    for (; i < length; ++i) sum ^= data[i];
    return sum;
}

TapReader::Step TapReader::ReadLength(uint16_t& length) {
    if (AtEnd()) return Step::End;
    uint8_t b[2];
    const IoResult read = file_.ReadAt(consumed_, b, 2);
    const std::size_t got = read.bytes;
    if (got < 2) {
        cause_ = CauseOf(read);
        const bool held = size_ - consumed_ >= 2;
        consumed_ = size_;
        return held ? Step::Failed : Step::Truncated;
    }
    consumed_ += 2;
    length = GetLe16(b);
    return Step::Ok;
}

TapReader::Step TapReader::ReadBlock(uint8_t* dst, uint16_t length) {
    const IoResult read = file_.ReadAt(consumed_, dst, length);
    const std::size_t got = read.bytes;
    if (got != length) cause_ = CauseOf(read);
    const bool held = size_ - consumed_ >= length;
    consumed_ += got;
    if (got == length) return Step::Ok;
    return held ? Step::Failed : Step::Truncated;
}

uint32_t CountTapBlocks(Storage& file, uint64_t size) {
    uint32_t n = 0;
    for (uint64_t at = 0; at < size && n < UINT32_MAX; ++n) {
        uint8_t b[2];
        if (size - at < 2 || !file.ReadAt(at, b, 2).Ok()) return n + 1;
        at += 2 + uint64_t{GetLe16(b)};
    }
    return n;
}

TapeBlocks::Step TapBlocks::Next(uint8_t* dst, uint16_t& length) {
    auto step = [](TapReader::Step s) {
        switch (s) {
            case TapReader::Step::Ok: return Step::Ok;
            case TapReader::Step::End: return Step::End;
            case TapReader::Step::Truncated: return Step::Cut;
            case TapReader::Step::Failed: break;
        }
        return Step::Failed;
    };
    const TapReader::Step got = reader_.ReadLength(length);
    if (got != TapReader::Step::Ok) return step(got);
    if (length > kTapMaxBlockLength) return Step::TooLong;
    if (length < 2) return Step::Ok;
    return step(reader_.ReadBlock(dst, length));
}

}  // namespace zxft
