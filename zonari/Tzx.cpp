#include "zonari/Tzx.h"

#include <cstdio>
#include <cstring>

#include "common/Bytes.h"
#include "zonari/Tap.h"

namespace zxft {

namespace {

constexpr char kSignature[] = "ZXTape!\x1A";

enum class Kind { Data, Skip, PassOver, Generalized };

// A block behind its id byte: a part of fixed size, and in it the field
// that counts what follows, in units of `unit` bytes.
struct Shape {
    uint8_t id;
    uint8_t fixed;        // bytes of the fixed part
    uint8_t countAt;      // offset of the count in the fixed part
    uint8_t countBytes;   // 0: nothing follows the fixed part
    uint8_t unit;
    Kind kind;
    const char* name;     // what a block passed over is reported as
};

constexpr Shape kShapes[] = {
    {0x10, 4, 2, 2, 1, Kind::Data, "standard speed data"},
    {0x11, 18, 15, 3, 1, Kind::Data, "turbo speed data"},
    {0x12, 4, 0, 0, 1, Kind::Skip, "pure tone"},
    {0x13, 1, 0, 1, 2, Kind::Skip, "pulse sequence"},
    {0x14, 10, 7, 3, 1, Kind::Data, "pure data"},
    {0x15, 8, 5, 3, 1, Kind::PassOver, "direct recording"},
    {0x18, 4, 0, 4, 1, Kind::PassOver, "CSW recording"},
    {0x19, 4, 0, 4, 1, Kind::Generalized, "generalized data"},
    {0x20, 2, 0, 0, 1, Kind::Skip, "pause"},
    {0x21, 1, 0, 1, 1, Kind::Skip, "group start"},
    {0x22, 0, 0, 0, 1, Kind::Skip, "group end"},
    {0x23, 2, 0, 0, 1, Kind::Skip, "jump"},
    {0x24, 2, 0, 0, 1, Kind::Skip, "loop start"},
    {0x25, 0, 0, 0, 1, Kind::Skip, "loop end"},
    {0x26, 2, 0, 2, 2, Kind::Skip, "call sequence"},
    {0x27, 0, 0, 0, 1, Kind::Skip, "return"},
    {0x28, 2, 0, 2, 1, Kind::Skip, "select block"},
    {0x2A, 4, 0, 4, 1, Kind::Skip, "stop the tape in 48K mode"},
    {0x2B, 4, 0, 4, 1, Kind::Skip, "signal level"},
    {0x30, 1, 0, 1, 1, Kind::Skip, "text description"},
    {0x31, 2, 1, 1, 1, Kind::Skip, "message"},
    {0x32, 2, 0, 2, 1, Kind::Skip, "archive info"},
    {0x33, 1, 0, 1, 3, Kind::Skip, "hardware type"},
    {0x34, 8, 0, 0, 1, Kind::Skip, "emulation info"},   // of old tapes
    {0x35, 20, 16, 4, 1, Kind::Skip, "custom info"},
    {0x40, 4, 1, 3, 1, Kind::Skip, "snapshot"},         // of old tapes
    {0x5A, 9, 0, 0, 1, Kind::Skip, "glue"},
};
constexpr std::size_t kLongestFixedPart = 20;

const Shape* ShapeOf(uint8_t id) {
    for (const Shape& s : kShapes)
        if (s.id == id) return &s;
    return nullptr;
}

// Generalized data: the fields behind the block's length.
namespace gdb {
constexpr std::size_t TotalPilot = 2;    // DWORD symbols of the pilot and sync stream
constexpr std::size_t PilotPulses = 6;   // BYTE most pulses of a pilot symbol
constexpr std::size_t PilotSymbols = 7;  // BYTE symbols of the pilot alphabet, 0 = 256
constexpr std::size_t TotalData = 8;     // DWORD symbols of the data stream
constexpr std::size_t DataPulses = 12;   // BYTE most pulses of a data symbol
constexpr std::size_t DataSymbols = 13;  // BYTE symbols of the data alphabet, 0 = 256
constexpr std::size_t Tables = 14;       // the symbol tables and streams begin here
constexpr std::size_t PilotRun = 3;      // a pilot stream entry: symbol and repeat count
}  // namespace gdb

// A symbol's length in T-states: its pulses up to the first of length 0.
uint32_t SymbolDuration(const uint8_t* symbol, unsigned pulses) {
    uint32_t sum = 0;
    for (unsigned i = 0; i < pulses; ++i) {
        const uint16_t p = GetLe16(symbol + 1 + 2 * i);
        if (p == 0) break;
        sum += p;
    }
    return sum;
}

}  // namespace

bool HasTzxSignature(const uint8_t* bytes, std::size_t size) {
    return size >= 8 && std::memcmp(bytes, kSignature, 8) == 0;
}

bool TzxReader::Read(uint64_t offset, uint8_t* dst, std::size_t n) {
    if (n == 0) return true;
    const IoResult read = file_.ReadAt(offset, dst, n);
    if (read.bytes != n) cause_ = CauseOf(read);
    return read.bytes == n;
}

TapeBlocks::Step TzxReader::Refuse(Msg code, std::string text) {
    refusal_ = {code, std::move(text)};
    pos_ = size_;
    return Step::Refused;
}

TapeBlocks::Step TzxReader::Start() {
    if (size_ < kTzxHeaderSize) return Refuse(Msg::NotTzx, {});
    uint8_t h[kTzxHeaderSize];
    if (!Read(0, h, kTzxHeaderSize)) return Step::Failed;
    if (!HasTzxSignature(h, sizeof h)) return Refuse(Msg::NotTzx, {});
    if (h[8] != kTzxMajorVersion) {
        char version[16];
        std::snprintf(version, sizeof version, "%u.%02u", h[8], h[9]);
        return Refuse(Msg::TzxUnknownVersion, MessageText(Msg::TzxUnknownVersion, {version}));
    }
    pos_ = kTzxHeaderSize;
    return Step::Ok;
}

TzxReader::Plain TzxReader::PlainBytesOf(uint64_t body, uint64_t bodyLength, uint64_t& dataAt,
                                         uint64_t& dataLength) {
    if (bodyLength < gdb::Tables) return Plain::No;
    uint8_t h[gdb::Tables];
    if (!Read(body, h, sizeof h)) return Plain::Failed;
    const uint64_t totalPilot = GetLe32(h + gdb::TotalPilot);
    const uint64_t totalData = GetLe32(h + gdb::TotalData);
    const unsigned pilotSymbols = h[gdb::PilotSymbols] ? h[gdb::PilotSymbols] : 256;
    const unsigned dataPulses = h[gdb::DataPulses];
    uint64_t at = gdb::Tables;
    if (totalPilot > 0)
        at += pilotSymbols * (1u + 2u * h[gdb::PilotPulses]) + totalPilot * gdb::PilotRun;
    // One bit per symbol and whole bytes: the stream is the bytes themselves.
    if (h[gdb::DataSymbols] != 2 || totalData == 0 || totalData % 8 != 0) return Plain::No;
    const uint64_t symbolSize = 1 + 2 * dataPulses;
    const uint64_t bytes = totalData / 8;
    if (at > bodyLength || bodyLength - at < 2 * symbolSize ||
        bodyLength - at - 2 * symbolSize < bytes)
        return Plain::No;
    uint8_t symbols[2 * (1 + 2 * 255)];
    if (!Read(body + at, symbols, static_cast<std::size_t>(2 * symbolSize))) return Plain::Failed;
    // The loader reads the shorter pulses as a zero bit.
    if (SymbolDuration(symbols, dataPulses) >= SymbolDuration(symbols + symbolSize, dataPulses))
        return Plain::No;
    dataAt = body + at + 2 * symbolSize;
    dataLength = bytes;
    return Plain::Yes;
}

TapeBlocks::Step TzxReader::Next(uint8_t* dst, uint16_t& length) {
    while (pos_ < size_) {
        const uint64_t at = pos_;
        const uint32_t n = block_++;
        const std::string number = std::to_string(n);
        uint8_t id = 0;
        if (!Read(at, &id, 1)) return Step::Failed;
        // An id this reader does not know is one of the blocks added since
        // TZX 1.10, each of which begins with the 4-byte length of what
        // follows: it is stepped over by that length and reported, so a
        // newer tape still gives up the data blocks around it.
        const Shape* shape = ShapeOf(id);
        std::string unknownName;
        Shape unknown{};
        if (!shape) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", id);
            unknownName = std::string("unknown id ") + hex;
            unknown = {id, 4, 0, 4, 1, Kind::PassOver, nullptr};
            shape = &unknown;
        }
        const std::string kindName = shape->name ? shape->name : unknownName;
        auto pastEnd = [&] {
            return Refuse(Msg::TzxBlockPastEnd,
                          MessageText(Msg::TzxBlockPastEnd, {number, std::to_string(at)}));
        };
        const uint64_t body = at + 1 + shape->fixed;
        if (size_ - at - 1 < shape->fixed) return pastEnd();
        uint8_t fixed[kLongestFixedPart];
        if (!Read(at + 1, fixed, shape->fixed)) return Step::Failed;
        uint64_t count = 0;
        for (unsigned i = 0; i < shape->countBytes; ++i)
            count |= static_cast<uint64_t>(fixed[shape->countAt + i]) << (8 * i);
        const uint64_t bodyLength = count * shape->unit;
        if (size_ - body < bodyLength) return pastEnd();
        pos_ = body + bodyLength;

        Kind kind = shape->kind;
        uint64_t dataAt = body;
        uint64_t dataLength = bodyLength;
        if (kind == Kind::Generalized) {
            const Plain plain = PlainBytesOf(body, bodyLength, dataAt, dataLength);
            if (plain == Plain::Failed) return Step::Failed;
            kind = plain == Plain::Yes ? Kind::Data : Kind::PassOver;
        }
        if (kind == Kind::Skip) continue;
        if (kind == Kind::PassOver) {
            passed_.push_back({n, kindName});
            continue;
        }
        // A data block of no bytes carries not even a flag byte: no TAP
        // block can hold it, and the blocks around it are still good.
        if (dataLength == 0) {
            passed_.push_back({n, "empty " + kindName});
            continue;
        }
        ++dataBlocks_;
        if (dataLength > kTapMaxBlockLength) return Step::TooLong;
        length = static_cast<uint16_t>(dataLength);
        if (length < 2) return Step::Ok;
        return Read(dataAt, dst, length) ? Step::Ok : Step::Failed;
    }
    return Step::End;
}

}  // namespace zxft
