#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "drives/HdfHeader.h"

namespace zxft {
namespace {

// The header of 980 cylinders, 8 heads, 32 sectors per track with 256-byte
// sectors, byte by byte as the image format lays it down.
std::array<uint8_t, 128> ExpectedHeader980x8x32Hdf256() {
    std::array<uint8_t, 128> h{};
    std::memcpy(h.data(), "RS-IDE", 6);
    h[0x06] = 0x1A;
    h[0x07] = 0x10;
    h[0x08] = 0x01;
    h[0x09] = 0x80;
    h[0x0A] = 0x00;
    h[0x16] = 0x8A; h[0x17] = 0x84;
    h[0x18] = 0xD4; h[0x19] = 0x03;
    h[0x1C] = 0x08;
    h[0x20] = 0x00; h[0x21] = 0x02;
    h[0x22] = 0x20;
    h[0x24] = 0x03; h[0x25] = 0x00; h[0x26] = 0x00; h[0x27] = 0xD4;
    std::memcpy(h.data() + 0x2A, "    vorn  made      ", 20);
    std::memset(h.data() + 0x3E, 0x20, 54);
    h[0x74] = 0x01;
    h[0x78] = 0x00; h[0x79] = 0x03;
    h[0x7C] = 0x00; h[0x7D] = 0x02;
    return h;
}

TEST(HdfHeader, Hdf256Of980x8x32IsByteExact) {
    const auto h = MakeHdfHeader(true, 980, 8, 32);
    const auto want = ExpectedHeader980x8x32Hdf256();
    for (std::size_t i = 0; i < h.size(); ++i) EXPECT_EQ(h[i], want[i]) << "offset 0x" << std::hex << i;
}

// Only the flags and the three geometry fields vary; each is cut to its
// field's width and nothing spills into the neighbouring bytes.
TEST(HdfHeader, VaryingFieldsAreCutToTheirWidth) {
    struct Case {
        bool s256;
        uint32_t c, h, s;
        uint8_t flags, cylLo, cylHi, heads, spt;
    };
    const Case cases[] = {
        {false, 980, 8, 32, 0x00, 0xD4, 0x03, 0x08, 0x20},
        {false, 980, 300, 32, 0x00, 0xD4, 0x03, 0x2C, 0x20},    // 300 mod 256
        {true, 70000, 8, 32, 0x01, 0x70, 0x11, 0x08, 0x20},     // 70,000 mod 65,536 = 4,464
        {false, 1, 16, 511, 0x00, 0x01, 0x00, 0x10, 0xFF},      // 511 mod 256
    };
    const auto base = ExpectedHeader980x8x32Hdf256();
    for (const Case& c : cases) {
        const auto h = MakeHdfHeader(c.s256, c.c, c.h, c.s);
        EXPECT_EQ(h[0x08], c.flags);
        EXPECT_EQ(h[0x18], c.cylLo);
        EXPECT_EQ(h[0x19], c.cylHi);
        EXPECT_EQ(h[0x1C], c.heads);
        EXPECT_EQ(h[0x1D], 0);
        EXPECT_EQ(h[0x22], c.spt);
        EXPECT_EQ(h[0x23], 0);
        // Words 7 and 8 keep 250,880 sectors whatever the geometry.
        EXPECT_EQ(h[0x24], 0x03);
        EXPECT_EQ(h[0x27], 0xD4);
        for (std::size_t i = 0; i < h.size(); ++i) {
            if (i == 0x08 || i == 0x18 || i == 0x19 || i == 0x1C || i == 0x22) continue;
            EXPECT_EQ(h[i], base[i]) << "offset 0x" << std::hex << i;
        }
    }
}

TEST(HdfHeader, ReadTakesGeometryAndSectorSizeOnly) {
    auto h = MakeHdfHeader(true, 980, 8, 32);
    HdfGeometry g = ReadHdfHeader(h.data());
    EXPECT_EQ(g.Cylinders, 980u);
    EXPECT_EQ(g.Heads, 8u);
    EXPECT_EQ(g.SectorsPerTrack, 32u);
    EXPECT_TRUE(g.Sectors256);

    // Any flags value but 1 means 512-byte sectors; magic and version are not looked at.
    for (uint8_t flags : {0x00, 0x02, 0x03, 0xFF}) {
        h[0x08] = flags;
        h[0] = 'X';
        h[0x07] = 0x11;
        EXPECT_FALSE(ReadHdfHeader(h.data()).Sectors256) << int(flags);
    }
    // Nonsense geometry is read as it stands.
    h = MakeHdfHeader(false, 0, 0, 0);
    g = ReadHdfHeader(h.data());
    EXPECT_EQ(g.Cylinders, 0u);
    EXPECT_EQ(g.Heads, 0u);
    EXPECT_EQ(g.SectorsPerTrack, 0u);
}

}  // namespace
}  // namespace zxft
