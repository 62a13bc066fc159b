#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/MemoryStorage.h"
#include "tests/support/FilesFixture.h"
#include "tests/support/VolumeBuilder.h"
#include "zonari/Tap.h"

namespace zxft {
namespace {

TEST(Tap, LeadIsTheStandardHeaderBlock) {
    CatEntry e;
    e.Type = 3;
    e.Name = test::PaddedName("screen$longname");
    e.Length = 6912;
    e.Param1 = 16384;
    e.Param2 = 32768;
    uint8_t lead[kTapLeadSize];
    BuildTapLead(e, lead);
    // The header block as a tape writer makes it, name cut to 10 characters.
    const test::Bytes header = test::TapHeader(3, "screen$lon", 6912, 16384, 32768);
    ASSERT_EQ(header.size(), 21u);
    for (int i = 0; i < 21; ++i) EXPECT_EQ(lead[i], header[i]) << i;
    EXPECT_EQ(lead[21], 0x02);   // 6914
    EXPECT_EQ(lead[22], 0x1B);
    EXPECT_EQ(lead[23], 0xFF);
}

TEST(Tap, DataChecksum) {
    const uint8_t data[] = {0x01, 0x02, 0xF0};
    EXPECT_EQ(TapDataChecksum(data, 3), 0xFF ^ 0x01 ^ 0x02 ^ 0xF0);
    EXPECT_EQ(TapDataChecksum(data, 0), 0xFF);
}

// The sum goes by words: every length around a word and from every start
// within one gives the byte-by-byte sum, a single byte changed anywhere too.
TEST(Tap, DataChecksumOfEveryLengthAndStart) {
    std::vector<uint8_t> data(64);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37 + 11);
    for (std::size_t start = 0; start < 8; ++start) {
        for (std::size_t length = 0; start + length <= data.size(); ++length) {
            uint8_t want = 0xFF;
            for (std::size_t i = 0; i < length; ++i) want ^= data[start + i];
            ASSERT_EQ(TapDataChecksum(data.data() + start, length), want) << start << " " << length;
        }
    }
    const uint8_t before = TapDataChecksum(data.data(), data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] ^= 0x40;
        EXPECT_EQ(TapDataChecksum(data.data(), data.size()), before ^ 0x40) << i;
        data[i] ^= 0x40;
    }
}

TEST(Tap, ReaderStopsAtTheEndOfTheFile) {
    MemoryStorageProvider p;
    p.Put("t", {3, 0, 0xFF, 1, 2, 9});
    auto f = p.Open("t", OpenMode::Read);
    TapReader r(*f, 6);
    uint16_t len = 0;
    uint8_t b[8];
    ASSERT_EQ(r.ReadLength(len), TapReader::Step::Ok);
    EXPECT_EQ(len, 3);
    ASSERT_EQ(r.ReadBlock(b, len), TapReader::Step::Ok);
    EXPECT_EQ(r.Consumed(), 5u);
    EXPECT_FALSE(r.AtEnd());
    EXPECT_EQ(r.ReadLength(len), TapReader::Step::Truncated);   // one byte of a length
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(r.ReadLength(len), TapReader::Step::End);

    TapReader cut(*f, 6);
    cut.ReadLength(len);
    uint8_t big[16];
    cut.ReadLength(len);   // reads 0xFF 0x01 as a length
    EXPECT_EQ(cut.ReadBlock(big, 16), TapReader::Step::Truncated);
}

}  // namespace
}  // namespace zxft
