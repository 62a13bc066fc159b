#include <gtest/gtest.h>

#include <vector>

#include "common/Bytes.h"
#include "tests/support/FilesFixture.h"
#include "zonari/VolumeFormat.h"
#include "zonari/Z80Snapshot.h"

namespace zxft {
namespace {

using test::Bytes;

struct UnpackCase {
    const char* what;
    Bytes in;
    std::size_t outSize;
    Bytes out;           // expected output bytes (rest stays 0xAA)
    bool complete;
    std::size_t inputPos;
};

TEST(UnpackZ80Data, Codes) {
    const UnpackCase cases[] = {
        {"literals", {1, 2, 3}, 3, {1, 2, 3}, true, 3},
        {"run of zero length writes nothing", {0xED, 0xED, 0, 7, 9}, 1, {9}, true, 5},
        {"lone ED with its follower", {0xED, 0x00, 5}, 3, {0xED, 0x00, 5}, true, 3},
        {"run", {0xED, 0xED, 4, 0x55}, 4, {0x55, 0x55, 0x55, 0x55}, true, 4},
        {"run of EDs", {0xED, 0xED, 2, 0xED, 1}, 3, {0xED, 0xED, 1}, true, 5},
        {"stops at the output end", {1, 2, 3, 4}, 2, {1, 2}, true, 2},
        {"lone ED as the last byte of the page", {7, 0xED, 0x00}, 2, {7, 0xED}, true, 2},
        {"run past the page is refused", {0xED, 0xED, 5, 1}, 4, {}, false, 0},
        {"input ends inside the page", {1, 2}, 4, {1, 2}, false, 2},
        {"input ends inside a run code", {0xED, 0xED, 3}, 4, {}, false, 0},
        {"input ends after a lone ED", {0xED}, 4, {}, false, 0},
        {"lone ED ends both page and input", {7, 0xED}, 2, {7, 0xED}, true, 2},
    };
    for (const UnpackCase& c : cases) {
        Bytes out(c.outSize + 4, 0xAA);
        const UnpackResult r = UnpackZ80Data(c.in.data(), c.in.size(), 0, out.data(), 0, c.outSize);
        EXPECT_EQ(r.complete, c.complete) << c.what;
        EXPECT_EQ(r.inputPos, c.inputPos) << c.what;
        for (std::size_t i = 0; i < c.out.size(); ++i) EXPECT_EQ(out[i], c.out[i]) << c.what << " @" << i;
        // Nothing is ever written past the output end.
        for (std::size_t i = c.outSize; i < out.size(); ++i) EXPECT_EQ(out[i], 0xAA) << c.what;
    }
}

// A 30-byte header with known registers; pc 0 makes it version 2 or 3.
Bytes Z80Header(uint16_t pc, uint16_t sp, uint8_t flags = 0) {
    Bytes h(30, 0);
    h[0] = 0x24; h[1] = 0x42;
    PutLe16(&h[2], 0xDDEE);
    PutLe16(&h[4], 0x99AA);
    PutLe16(&h[6], pc);
    PutLe16(&h[8], sp);
    h[10] = 0x3F; h[11] = 0x55; h[12] = flags;
    PutLe16(&h[13], 0xBBCC);
    PutLe16(&h[15], 0x5566);
    PutLe16(&h[17], 0x3344);
    PutLe16(&h[19], 0x1122);
    h[21] = 0x88; h[22] = 0x77;
    PutLe16(&h[23], 0x5C3A);
    PutLe16(&h[25], 0x1234);
    h[27] = 1;
    return h;
}

// Version 3 file: additional header of `extra` bytes with the PC, then pages 8, 4, 5.
Bytes Z80v3(const Bytes& ram, uint16_t sp, uint8_t extra = 54, int lengthSkew = 0) {
    Bytes f = Z80Header(0, sp);
    Bytes add(2 + extra, 0);
    add[0] = extra;
    PutLe16(&add[2], 0x8000);
    f.insert(f.end(), add.begin(), add.end());
    const std::pair<uint8_t, std::size_t> pages[] = {{8, 0}, {4, 16384}, {5, 32768}};
    bool first = true;
    for (auto [page, start] : pages) {
        Bytes code = test::CompressZ80(ram.data() + start, 16384);
        Bytes b(3);
        PutLe16(&b[0], static_cast<uint16_t>(code.size() + (first ? lengthSkew : 0)));
        b[2] = page;
        f.insert(f.end(), b.begin(), b.end());
        f.insert(f.end(), code.begin(), code.end());
        first = false;
    }
    return f;
}

// A version 2 or 3 file as emulators write it: hardware mode `mode` (byte
// 34), byte 37 (bit 7 makes a 48K a 16K), pages 8, 4, 5 stored without
// compression (length 0xFFFF), as snapconv -n and others leave them.
Bytes Z80Uncompressed(const Bytes& ram, uint16_t sp, uint8_t extra, uint8_t mode, uint8_t byte37 = 0) {
    Bytes f = Z80Header(0, sp);
    Bytes add(2 + extra, 0);
    add[0] = extra;
    PutLe16(&add[2], 0x8000);
    add[4] = mode;
    add[7] = byte37;
    f.insert(f.end(), add.begin(), add.end());
    for (auto [page, start] : {std::pair<uint8_t, std::size_t>{8, 0}, {4, 16384}, {5, 32768}}) {
        const uint8_t b[3] = {0xFF, 0xFF, page};
        f.insert(f.end(), b, b + 3);
        f.insert(f.end(), ram.begin() + start, ram.begin() + start + 16384);
    }
    return f;
}

Bytes PatternRam() {
    Bytes ram(kRamSize, 0);
    for (std::size_t i = 0; i < 300; ++i) ram[i] = static_cast<uint8_t>(i * 7);
    ram[16384 + 5] = 0xED;   // a lone ED inside page 4
    ram[16383] = 0xED;       // a lone ED as the last byte of page 8
    ram[kRamSize - 1] = 0xED; // and of page 5, the file's last block
    ram[32768 + 100] = 0xED;
    ram[32768 + 101] = 0xED;
    return ram;
}

TEST(ReadZ80Snapshot, VersionThreePagesAndRegisters) {
    const Bytes ram = PatternRam();
    const Bytes f = Z80v3(ram, 0xFF00);
    Bytes out(kRamSize, 0xAA);
    uint16_t reg = 0;
    ASSERT_FALSE(ReadZ80Snapshot(f.data(), f.size(), out.data(), reg));
    EXPECT_EQ(reg, 0xFF00 - 24);
    const std::size_t b = reg - kRamStart;
    const uint8_t block[] = {0x3A, 0x5C, 0x34, 0x12, 0x22, 0x11, 0x44, 0x33, 0x66, 0x55, 0xAA, 0x99,
                             0xCC, 0xBB, 0xEE, 0xDD, 0x77, 0x88, 0xFF, 0x3F, 0x42, 0x24, 0x00, 0x80};
    for (int i = 0; i < 24; ++i) EXPECT_EQ(out[b + i], block[i]) << "block byte " << i;
    EXPECT_EQ(out[b - 2], 0x4C);
    EXPECT_EQ(out[b - 1], 0x3A);
    for (std::size_t i = 0; i < kRamSize; ++i)
        if (i < b - 2 || i >= b + 24) {
            ASSERT_EQ(out[i], ram[i]) << "RAM byte " << i;
        }
}

TEST(ReadZ80Snapshot, Refusals) {
    const Bytes ram = PatternRam();
    Bytes v1(Z80Header(0x8000, 0xFF00));
    v1.insert(v1.end(), ram.begin(), ram.end());  // uncompressed: 49182 bytes
    Bytes tooLong(kZ80MaxFileSize + 1, 0);
    Bytes exact = Z80Header(0x8000, 0xFF00, 0x20);
    Bytes code = test::CompressZ80(ram.data(), kRamSize);
    exact.insert(exact.end(), code.begin(), code.end());
    exact.resize(kZ80MaxFileSize, 0);   // padding behind the code is never read
    Bytes cutShort = Z80Header(0x8000, 0xFF00, 0x20);
    cutShort.insert(cutShort.end(), code.begin(), code.begin() + code.size() / 2);
    Bytes v1Short(Z80Header(0x8000, 0xFF00));
    v1Short.resize(30 + 1000);
    Bytes uncompressedCut = Z80Uncompressed(ram, 0xFF00, 54, 0);
    uncompressedCut.pop_back();
    Bytes truncatedBlock = Z80v3(ram, 0xFF00);
    truncatedBlock.resize(truncatedBlock.size() - 10);

    struct Case {
        const char* what;
        Bytes file;
        std::optional<Msg> want;
    } cases[] = {
        {"uncompressed version 1", v1, std::nullopt},
        {"exactly 49200 bytes", exact, std::nullopt},
        {"longer than the file buffer", tooLong, Msg::TooLongZ80},
        {"additional header 23", Z80v3(ram, 0xFF00, 23), std::nullopt},
        {"additional header 55", Z80v3(ram, 0xFF00, 55), std::nullopt},
        {"additional header 56", Z80v3(ram, 0xFF00, 56), Msg::UnknownZ80},
        {"uncompressed page cut", uncompressedCut, Msg::IncorrectZ80},
        {"block length one more", Z80v3(ram, 0xFF00, 54, 1), Msg::IncorrectZ80},
        {"block length one less", Z80v3(ram, 0xFF00, 54, -1), Msg::IncorrectZ80},
        {"last block cut", truncatedBlock, Msg::IncorrectZ80},
        {"compressed code ends early", cutShort, Msg::IncorrectZ80},
        {"uncompressed RAM cut", v1Short, Msg::IncorrectZ80},
        {"shorter than its header", Bytes(29, 1), Msg::IncorrectZ80},
        {"SP 16410", Z80v3(ram, 16410), std::nullopt},
        {"SP 16409", Z80v3(ram, 16409), Msg::Z80StackInRom},
        {"SP 0", Z80v3(ram, 0), Msg::Z80StackInRom},
    };
    for (const Case& c : cases) {
        Bytes out(kRamSize, 0);
        uint16_t reg = 0;
        EXPECT_EQ(ReadZ80Snapshot(c.file.data(), c.file.size(), out.data(), reg), c.want) << c.what;
    }
}

// Which machines a version 2 or 3 file may be of: only the 48K (with
// Interface 1, SamRam or M.G.T.) has its memory in pages 8, 4 and 5 alone.
TEST(ReadZ80Snapshot, OnlySnapshotsOfA48KMachine) {
    const Bytes ram = PatternRam();
    struct Case {
        const char* what;
        uint8_t extra, mode, byte37;
        std::optional<Msg> want;
    } cases[] = {
        {"v2 48K", 23, 0, 0, std::nullopt},
        {"v2 48K + Interface 1", 23, 1, 0, std::nullopt},
        {"v2 SamRam", 23, 2, 0, std::nullopt},
        {"v2 128K", 23, 3, 0, Msg::Only48K},
        {"v2 128K + Interface 1", 23, 4, 0, Msg::Only48K},
        {"v3 48K", 54, 0, 0, std::nullopt},
        {"v3 48K + M.G.T.", 54, 3, 0, std::nullopt},
        {"v3 128K", 54, 4, 0, Msg::Only48K},
        {"v3 +3", 55, 7, 0, Msg::Only48K},
        {"v3 Pentagon", 54, 9, 0, Msg::Only48K},
        {"v3 +2A", 54, 13, 0, Msg::Only48K},
        {"v3 TC2048", 54, 14, 0, Msg::Only48K},
        {"v3 48K made a 16K", 54, 0, 0x80, Msg::Only48K},
        {"v3 48K with R emulation on", 54, 0, 0x01, std::nullopt},
    };
    for (const Case& c : cases) {
        const Bytes f = Z80Uncompressed(ram, 0xFF00, c.extra, c.mode, c.byte37);
        Bytes out(kRamSize, 0);
        uint16_t reg = 0;
        EXPECT_EQ(ReadZ80Snapshot(f.data(), f.size(), out.data(), reg), c.want) << c.what;
        EXPECT_EQ(Z80IsOtherMachine(f.data(), f.size()), c.want.has_value()) << c.what;
    }
}

// The uncompressed version 3 file of 49,247 bytes (and 49,248 with the
// 55-byte header) comes in whole: the RAM as it is and the registers.
TEST(ReadZ80Snapshot, UncompressedPagesLongerThan49200Bytes) {
    const Bytes ram = PatternRam();
    for (uint8_t extra : {uint8_t(54), uint8_t(55), uint8_t(23)}) {
        const Bytes f = Z80Uncompressed(ram, 0xFF00, extra, 0);
        EXPECT_EQ(f.size(), 30u + 2 + extra + 3 * 16387);
        Bytes out(kRamSize, 0xAA);
        uint16_t reg = 0;
        ASSERT_FALSE(ReadZ80Snapshot(f.data(), f.size(), out.data(), reg)) << int(extra);
        EXPECT_EQ(reg, 0xFF00 - 24);
        EXPECT_EQ(out[reg - kRamStart + 22], 0x00);   // PC 0x8000 from the additional header
        EXPECT_EQ(out[reg - kRamStart + 23], 0x80);
        EXPECT_EQ(out[reg - kRamStart + 21], 0x24);   // A
        for (std::size_t i = 0; i < kRamSize; ++i)
            if (i < reg - kRamStart - 2u || i >= reg - kRamStart + 24u) {
                ASSERT_EQ(out[i], ram[i]) << "RAM byte " << i << " of the " << int(extra) << " header";
            }
    }
}

TEST(ReadZ80Snapshot, VersionOneDetailsAndLowestStack) {
    const Bytes ram = PatternRam();
    Bytes v1(Z80Header(0x8000, 16410));   // PC low byte 0 is still version 1
    v1.insert(v1.end(), ram.begin(), ram.end());
    Bytes out(kRamSize, 0);
    uint16_t reg = 0;
    ASSERT_FALSE(ReadZ80Snapshot(v1.data(), v1.size(), out.data(), reg));
    EXPECT_EQ(reg, 16386);
    EXPECT_EQ(out[0], 0x4C);   // the word 0x3A4C lands at 16384
    EXPECT_EQ(out[1], 0x3A);
    EXPECT_EQ(out[2 + 22], 0x00);
    EXPECT_EQ(out[2 + 23], 0x80);
    EXPECT_EQ(out[500], ram[500]);
}

TEST(BuildZ80Header, FromTheRegisterBlock) {
    Bytes ram(kRamSize, 0);
    const uint16_t reg = 0x8000;
    const uint8_t block[] = {0x3A, 0x5C, 0x34, 0x12, 0x22, 0x11, 0x44, 0x33, 0x66, 0x55, 0xAA, 0x99,
                             0xCC, 0xBB, 0xEE, 0xDD, 0x77, 0x88, 0x04, 0x3F, 0x42, 0x24, 0x34, 0x12};
    std::copy(std::begin(block), std::end(block), ram.begin() + (reg - kRamStart));
    uint8_t h[30];
    BuildZ80Header(ram.data(), reg, h);
    const uint8_t want[30] = {0x24, 0x42, 0xEE, 0xDD, 0xAA, 0x99, 0x34, 0x12, 0x18, 0x80,
                              0x3F, 0x37, 0x0E, 0xCC, 0xBB, 0x66, 0x55, 0x44, 0x33, 0x22,
                              0x11, 0x88, 0x77, 0x3A, 0x5C, 0x34, 0x12, 0xFF, 0x04, 0x01};
    for (int i = 0; i < 30; ++i) EXPECT_EQ(h[i], want[i]) << "header byte " << i;

    ram[reg - kRamStart + 19] = 0x00;   // I other than 0x3F: mode 2
    ram[reg - kRamStart + 18] = 0xFB;   // bit 2 clear: interrupts off
    BuildZ80Header(ram.data(), reg, h);
    EXPECT_EQ(h[29], 2);
    EXPECT_EQ(h[27], 0x00);
    EXPECT_EQ(h[28], 0xFB);
}

TEST(BuildZ80Header, BlockOutsideTheRamReadsAsZero) {
    // A corrupt RegisterAddress from the medium: nothing before or past the 48K is read.
    std::vector<uint8_t> ram(kRamSize, 0x11);
    uint8_t h[30];
    BuildZ80Header(ram.data(), 0x0100, h);
    EXPECT_EQ(h[0], 0);
    EXPECT_EQ(GetLe16(h + 8), 0x0118);
    BuildZ80Header(ram.data(), 0xFFF0, h);   // the block runs past 65535
    EXPECT_EQ(h[4], 0x11);                   // HL at 0xFFFA: inside
    EXPECT_EQ(h[6], 0);                      // PC at 0x10006: outside
}

}  // namespace
}  // namespace zxft
