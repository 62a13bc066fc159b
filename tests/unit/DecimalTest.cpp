#include <gtest/gtest.h>

#include "common/CaseFold.h"
#include "common/Decimal.h"

namespace zxft {
namespace {

TEST(Decimal, ScanHoldsAtTheLargestNumberAndKeepsTheLowBitsExact) {
    struct Case {
        const char* text;
        std::size_t digits;
        uint64_t held;
        uint64_t low8;
        bool whole;
    };
    const Case cases[] = {
        {"", 0, 0, 0, false},
        {"12abc", 2, 12, 12, false},
        {"-5", 0, 0, 0, false},
        {"300", 3, 300, 44, true},
        {"18446744073709551615", 20, UINT64_MAX, 0xFF, true},
        // One past the largest: held there, while the low byte of the typed
        // number (18446744073709551616 = 2^64) is 0.
        {"18446744073709551616", 20, UINT64_MAX, 0, true},
        {"20000000000000000000003", 23, UINT64_MAX, 3, true},
    };
    for (const Case& c : cases) {
        const DecimalScan d = ScanDecimal(c.text);
        EXPECT_EQ(d.digits, c.digits) << c.text;
        EXPECT_EQ(d.held, c.held) << c.text;
        EXPECT_EQ(d.wrapped & 0xFF, c.low8) << c.text;
        EXPECT_EQ(d.whole, c.whole) << c.text;
    }
}

TEST(Decimal, ParseTakesOnlyWholeNumbersWithinTheirLimits) {
    uint64_t v = 7;
    EXPECT_TRUE(ParseDecimal("4294967295", 10, 0xFFFFFFFFu, v));
    EXPECT_EQ(v, 0xFFFFFFFFu);
    for (const char* bad : {"4294967296", "00000000001", "", "12 ", "+1", "0x10"}) {
        v = 7;
        EXPECT_FALSE(ParseDecimal(bad, 10, 0xFFFFFFFFu, v)) << bad;
        EXPECT_EQ(v, 7u) << bad;
    }
}

TEST(CaseFold, OnlyAsciiLettersChange) {
    EXPECT_EQ(AsciiUpper(std::string("con.Tap\xe9z9")), "CON.TAP\xe9Z9");
    EXPECT_EQ(AsciiLower(std::string("CARD.HDF\xc9")), "card.hdf\xc9");
}

}  // namespace
}  // namespace zxft
