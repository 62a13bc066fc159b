#include <gtest/gtest.h>

#include "common/Bytes.h"
#include "common/Messages.h"

namespace zxft {
namespace {

TEST(Bytes, LittleEndianRoundTrip) {
    uint8_t b[4] = {};
    PutLe16(b, 0x848A);
    EXPECT_EQ(b[0], 0x8A);
    EXPECT_EQ(b[1], 0x84);
    EXPECT_EQ(GetLe16(b), 0x848A);
    PutLe32(b, 0x12345678u);
    EXPECT_EQ(b[0], 0x78);
    EXPECT_EQ(b[3], 0x12);
    EXPECT_EQ(GetLe32(b), 0x12345678u);
}

TEST(Messages, TableTextsAndCaptions) {
    EXPECT_STREQ(MessageFor(Msg::AreYouSure).caption, "DATA LOSS DANGER!");
    EXPECT_TRUE(MessageFor(Msg::ProbablyPcDisk).okCancel);
    EXPECT_STREQ(MessageFor(Msg::SnaStackInRom).caption, "Stack in ROM...");
}

}  // namespace
}  // namespace zxft
