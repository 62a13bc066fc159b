#include <gtest/gtest.h>

#include <string>

#include "common/ZxCharset.h"

namespace zxft {
namespace {

TEST(ZxCharset, CodePointsOfTheSpectrumsCharacters) {
    const struct {
        uint8_t byte;
        char32_t shown;
    } cases[] = {
        {0x00, U'?'},      {0x10, U'?'},      {0x1F, U'?'},      {0x20, U' '},
        {0x41, U'A'},      {0x5D, U']'},      {0x5E, U'\u2191'}, {0x5F, U'_'},
        {0x60, U'\u00A3'}, {0x61, U'a'},      {0x7E, U'~'},      {0x7F, U'\u00A9'},
        {0x80, U' '},      {0x81, U'\u259D'}, {0x82, U'\u2598'}, {0x84, U'\u2597'},
        {0x88, U'\u2596'}, {0x8A, U'\u258C'}, {0x8C, U'\u2584'}, {0x8F, U'\u2588'},
        {0x90, U'?'},      {0xA5, U'?'},      {0xFF, U'?'},
    };
    for (const auto& c : cases) EXPECT_EQ(ZxCodePoint(c.byte), c.shown) << int(c.byte);
}

// Every byte gives exactly one character of valid UTF-8, so no terminal
// ever receives a byte of its own.
TEST(ZxCharset, EveryByteIsOneUtf8Character) {
    for (int b = 0; b < 256; ++b) {
        const std::string text = ZxToUtf8(std::string(1, static_cast<char>(b)));
        ASSERT_FALSE(text.empty());
        const auto lead = static_cast<unsigned char>(text[0]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        EXPECT_EQ(text.size(), length) << b;
        EXPECT_TRUE(lead < 0x80 || lead >= 0xC2) << b;
        for (std::size_t k = 1; k < text.size(); ++k)
            EXPECT_EQ(static_cast<unsigned char>(text[k]) & 0xC0, 0x80) << b;
    }
    EXPECT_EQ(ZxToUtf8("\x60" "1.99\x7f"), "\u00A3" "1.99\u00A9");
}

}  // namespace
}  // namespace zxft
