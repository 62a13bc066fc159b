/*
 * Checks the two sector conversions against each other: one keeps the even bytes of 512, the other
 * spreads 256 bytes back out with zeros between.
 */
#include <gtest/gtest.h>

#include <array>

#include "drives/Packing.h"

namespace zxft {
namespace {

TEST(Packing, DeviceSectorThroughHdf256AndBackKeepsEvenBytes) {
    std::array<uint8_t, 512> device{};
    for (int i = 0; i < 512; ++i) device[i] = static_cast<uint8_t>(i * 7 + 3);

    std::array<uint8_t, 256> image{};
    UnpackSector256(device.data(), image.data());
    for (int j = 0; j < 256; ++j) ASSERT_EQ(image[j], device[2 * j]) << j;

    std::array<uint8_t, 512> back;
    // With this fill, an odd byte that PackSector256 skipped would read 0xEE, not 0.
    back.fill(0xEE);
    PackSector256(image.data(), back.data());
    for (int j = 0; j < 256; ++j) {
        EXPECT_EQ(back[2 * j], device[2 * j]) << j;
        EXPECT_EQ(back[2 * j + 1], 0) << j;  // odd bytes carry no data
    }

    std::array<uint8_t, 256> again{};
    UnpackSector256(back.data(), again.data());
    EXPECT_EQ(again, image);
}

}  // namespace
}  // namespace zxft
