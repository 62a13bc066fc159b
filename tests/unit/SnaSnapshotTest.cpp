#include <gtest/gtest.h>

#include <vector>

#include "common/Bytes.h"
#include "zonari/SnaSnapshot.h"
#include "zonari/VolumeFormat.h"

namespace zxft {
namespace {

std::vector<uint8_t> Sna(uint16_t sp, uint8_t interrupt = 0x04) {
    std::vector<uint8_t> f(kSnaFileSize, 0);
    const uint8_t header[27] = {0x3F, 0x22, 0x11, 0x44, 0x33, 0x66, 0x55, 0x77, 0x88,
                                0xAA, 0x99, 0xCC, 0xBB, 0xEE, 0xDD, 0x3A, 0x5C, 0x34,
                                0x12, interrupt, 0x55, 0x42, 0x24, 0, 0, 0x01, 0x02};
    std::copy(std::begin(header), std::end(header), f.begin());
    PutLe16(&f[23], sp);
    for (std::size_t i = 0; i < kRamSize; ++i) f[27 + i] = static_cast<uint8_t>(i % 251);
    return f;
}

TEST(ReadSnaSnapshot, BlockBelowThePcOnTheStack) {
    auto f = Sna(0xFF00);
    PutLe16(&f[27 + 0xFF00 - kRamStart], 0x8000);   // the PC on the stack
    std::vector<uint8_t> ram(kRamSize, 0);
    uint16_t reg = 0;
    ASSERT_FALSE(ReadSnaSnapshot(f.data(), f.size(), ram.data(), reg));
    EXPECT_EQ(reg, 0xFF00 - 22);
    const std::size_t b = reg - kRamStart;
    const uint8_t block[22] = {0x3A, 0x5C, 0x34, 0x12, 0x22, 0x11, 0x44, 0x33, 0x66, 0x55, 0xAA,
                               0x99, 0xCC, 0xBB, 0xEE, 0xDD, 0x77, 0x88, 0xFF, 0x3F, 0x42, 0x24};
    for (int i = 0; i < 22; ++i) EXPECT_EQ(ram[b + i], block[i]) << "block byte " << i;
    EXPECT_EQ(GetLe16(&ram[b + 22]), 0x8000);   // the SNA's own PC stays
    EXPECT_EQ(ram[b - 2], 0x4C);
    EXPECT_EQ(ram[b - 1], 0x3A);
    EXPECT_EQ(ram[b - 3], f[27 + b - 3]);
    EXPECT_EQ(ram[b + 24], f[27 + b + 24]);
}

TEST(ReadSnaSnapshot, Refusals) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        std::optional<Msg> want;
    } cases[] = {
        {"SP 16408", Sna(16408), std::nullopt},
        {"SP 16407", Sna(16407), Msg::SnaStackInRom},
        {"SP 0", Sna(0), Msg::SnaStackInRom},
        {"SP 0xFFFE, the PC in the last two bytes", Sna(0xFFFE), std::nullopt},
        {"SP 0xFFFF, the PC's high byte at address 0", Sna(0xFFFF), Msg::SnaStackInRom},
        {"one byte short", std::vector<uint8_t>(kSnaFileSize - 1), Msg::IncorrectSna},
        {"a 128K SNA", std::vector<uint8_t>(131103), Msg::Only48K},
        {"a 128K SNA with the paged bank twice", std::vector<uint8_t>(147487), Msg::Only48K},
        {"a 128K SNA one byte short", std::vector<uint8_t>(131102), Msg::IncorrectSna},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> ram(kRamSize, 0);
        uint16_t reg = 0;
        EXPECT_EQ(ReadSnaSnapshot(c.file.data(), c.file.size(), ram.data(), reg), c.want) << c.what;
    }
}

TEST(ReadSnaSnapshot, InterruptByte) {
    for (auto [byte, want] : {std::pair<uint8_t, uint8_t>{0x04, 0xFF}, {0x01, 0xFF}, {0x00, 0x00}}) {
        auto f = Sna(0x8000, byte);
        std::vector<uint8_t> ram(kRamSize, 0);
        uint16_t reg = 0;
        ASSERT_FALSE(ReadSnaSnapshot(f.data(), f.size(), ram.data(), reg));
        EXPECT_EQ(ram[reg - kRamStart + 18], want) << int(byte);
    }
}

}  // namespace
}  // namespace zxft
