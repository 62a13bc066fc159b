#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "drives/Recognition.h"

namespace zxft {
namespace {

using Buffer = std::array<uint8_t, kSectorBufferSize>;
using Fill = std::function<void(uint8_t* data)>;

constexpr char kPlus[] = "PLUSIDEDOS      ";

void PlusIdeDos(uint8_t* b) { std::memcpy(b, kPlus, 16); }
void PlusIdeDosEven(uint8_t* b) {
    for (int j = 0; j < 16; ++j) b[2 * j] = static_cast<uint8_t>(kPlus[j]);
}
void Mbr(uint8_t* b) { b[510] = 0x55; b[511] = 0xAA; }
void Zonari16(uint8_t* b) { b[0] = 'A'; b[12] = 'B'; b[24] = 'C'; }
void Zonari8(uint8_t* b) { b[0] = 'A'; b[6] = 'B'; b[12] = 'C'; }
void EightBitMarks(uint8_t* b) { b[444] = 'J'; b[446] = 'R'; }

Buffer Make(std::initializer_list<Fill> fills, uint32_t at = 0) {
    Buffer b{};
    for (const Fill& f : fills) f(b.data() + at);
    return b;
}

// What a test expects of the radio buttons: -1 untouched, 0 off, 1 on.
struct Radios {
    int raw, hdf, hdf256;
};

void ExpectRadios(const RadioChanges& r, Radios want, const std::string& what) {
    auto code = [](const std::optional<bool>& v) { return v ? (*v ? 1 : 0) : -1; };
    EXPECT_EQ(code(r.raw), want.raw) << what << " RAW";
    EXPECT_EQ(code(r.hdf), want.hdf) << what << " HDF";
    EXPECT_EQ(code(r.hdf256), want.hdf256) << what << " HDF 256";
}

TEST(Recognition, DriveTestsRunInOrderAndTheLastTextWins) {
    struct Case {
        std::string what;
        Buffer b;
        std::optional<std::string> text;
        std::optional<DiskGeometry> geometry;
        Radios radios;
    };
    Buffer table = Make({PlusIdeDos});
    table[32] = 0xD4; table[33] = 0x03; table[34] = 16; table[35] = 63;
    Buffer tableMbr = table;
    Mbr(tableMbr.data());
    Buffer table8 = Make({PlusIdeDosEven});
    table8[64] = 0x10; table8[66] = 0x02; table8[68] = 4; table8[70] = 32;
    table8[65] = table8[67] = 0xEE;  // odd bytes are not part of the table
    Buffer zonari8Mbr = Make({Zonari16, EightBitMarks, Mbr});

    const Case cases[] = {
        {"blank", Buffer{}, std::nullopt, std::nullopt, {-1, -1, -1}},
        {"+3e table", table, "PLUSIDEDOS      ", DiskGeometry{980, 16, 63}, {-1, -1, -1}},
        {"+3e table with MBR mark keeps its geometry", tableMbr, "DOS mbr",
         DiskGeometry{980, 16, 63}, {-1, -1, -1}},
        {"+3e table of an 8-bit medium", table8, "PLUSIDEDOS 256 byte sect",
         DiskGeometry{0x210, 4, 32}, {0, 0, 1}},
        {"MBR", Make({Mbr}), "DOS mbr", std::nullopt, {-1, -1, -1}},
        {"0x55 without 0xAA", [] { Buffer b{}; b[510] = 0x55; return b; }(), std::nullopt,
         std::nullopt, {-1, -1, -1}},
        {"zonari volume", Make({Zonari16}), "Zonari DoS", std::nullopt, {-1, -1, -1}},
        {"zonari volume after an MBR mark", Make({Zonari16, Mbr}), "Zonari DoS", std::nullopt,
         {-1, -1, -1}},
        {"8-bit zonari drive", zonari8Mbr, "Zonari DoS 8-bit", std::nullopt, {0, 0, 1}},
        {"only J, no R", Make({Zonari16, [](uint8_t* b) { b[444] = 'J'; }}), "Zonari DoS",
         std::nullopt, {-1, -1, -1}},
        // A drive read raw never shows the packed image layout's marks.
        {"packed marks on a drive", Make({Zonari8}), std::nullopt, std::nullopt, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        const Recognition r = RecogniseDriveMedium(c.b);
        EXPECT_EQ(r.mediumText, c.text) << c.what;
        ASSERT_EQ(r.geometry.has_value(), c.geometry.has_value()) << c.what;
        if (c.geometry) {
            EXPECT_EQ(r.geometry->Cylinders, c.geometry->Cylinders) << c.what;
            EXPECT_EQ(r.geometry->Heads, c.geometry->Heads) << c.what;
            EXPECT_EQ(r.geometry->SectorsPerTrack, c.geometry->SectorsPerTrack) << c.what;
        }
        ExpectRadios(r.radios, c.radios, c.what);
    }
}

TEST(Recognition, ImageTestsFirstMatchDecides) {
    struct Case {
        std::string what;
        int32_t format;
        Buffer b;
        std::optional<std::string> text;
        Radios radios;
    };
    auto hdf = [](std::initializer_list<Fill> fills, uint8_t flags) {
        Buffer b = Make(fills, 128);
        std::memcpy(b.data(), "RS-IDE", 6);
        b[8] = flags;
        return b;
    };
    const Case cases[] = {
        {"+3e in HDF256", kFormatHdf256, hdf({PlusIdeDos}, 1), "PLUSIDEDOS 256 byte sect",
         {-1, 0, 1}},
        {"+3e in an HDF opened with HDF 256 on", kFormatHdf256, hdf({PlusIdeDos}, 0),
         "PLUSIDEDOS      ", {-1, 1, 0}},
        {"+3e in HDF with flags 1", kFormatHdf, hdf({PlusIdeDos}, 1), "PLUSIDEDOS 256 byte sect",
         {-1, 0, 1}},
        {"+3e in RAW", kFormatRaw, Make({PlusIdeDos}), "PLUSIDEDOS      ", {-1, -1, -1}},
        // The table's MBR mark comes after the first match: the text stays.
        {"+3e with an MBR mark", kFormatRaw, Make({PlusIdeDos, Mbr}), "PLUSIDEDOS      ",
         {-1, -1, -1}},
        {"MBR in RAW", kFormatRaw, Make({Mbr}), "DOS mbr", {-1, -1, -1}},
        {"MBR in HDF", kFormatHdf, hdf({Mbr}, 0), "DOS mbr", {-1, -1, -1}},
        // 0x55 alone still ends the tests: no zonari text, no radio change.
        {"0x55 without 0xAA before zonari marks", kFormatHdf,
         hdf({Zonari16, [](uint8_t* b) { b[510] = 0x55; }}, 1), std::nullopt, {-1, -1, -1}},
        {"16-bit zonari in HDF", kFormatHdf256, hdf({Zonari16}, 1), "Zonari DoS CF or 16-bit",
         {-1, 1, 0}},
        {"16-bit zonari in RAW", kFormatRaw, Make({Zonari16}), "Zonari DoS CF or 16-bit",
         {-1, -1, -1}},
        {"8-bit zonari in RAW", kFormatRaw, Make({Zonari8}), "Zonari DoS 8-bit", {0, 0, 1}},
        {"8-bit zonari in HDF256", kFormatHdf256, hdf({Zonari8}, 1), "Zonari DoS 8-bit",
         {0, 0, 1}},
        // The 8-bit drive marks at 444/446 mean nothing in an image.
        {"RAW with 8-bit drive marks", kFormatRaw, Make({Zonari16, EightBitMarks}),
         "Zonari DoS CF or 16-bit", {-1, -1, -1}},
        {"plain HDF", kFormatHdf256, hdf({}, 0), std::nullopt, {-1, 1, 0}},
        {"plain HDF256", kFormatHdf, hdf({}, 1), std::nullopt, {-1, 0, 1}},
        {"plain RAW", kFormatRaw, Buffer{}, std::nullopt, {-1, -1, -1}},
        // Marks in the header bytes are not data of an HDF image.
        {"marks in the header of an HDF", kFormatHdf, Make({Zonari16}), std::nullopt, {-1, 1, 0}},
    };
    for (const Case& c : cases) {
        const uint32_t dataStart = c.format == kFormatRaw ? 0 : 128;
        const Recognition r = RecogniseImageMedium(c.b, dataStart, c.format);
        EXPECT_EQ(r.mediumText, c.text) << c.what;
        EXPECT_FALSE(r.geometry) << c.what;
        ExpectRadios(r.radios, c.radios, c.what);
    }
}

TEST(Recognition, ImageMarksAtTheLastBytesOfTheBuffer) {
    // The MBR mark of an HDF image sits at 638 and 639, the last bytes read.
    Buffer b{};
    b[128 + 510] = 0x55;
    b[128 + 511] = 0xAA;
    EXPECT_EQ(RecogniseImageMedium(b, 128, kFormatHdf).mediumText, "DOS mbr");
    // A data start past the header is held at 128, inside the buffer.
    EXPECT_EQ(RecogniseImageMedium(b, 4096, kFormatHdf).mediumText, "DOS mbr");
}

TEST(Recognition, RadioRuleLastOnWins) {
    struct Case {
        FormatRadios radios;
        int32_t before, after;
    };
    const Case cases[] = {
        {{true, false, false}, kFormatHdf256, kFormatRaw},
        {{false, true, false}, kFormatRaw, kFormatHdf},
        {{false, false, true}, kFormatRaw, kFormatHdf256},
        {{true, true, false}, kFormatRaw, kFormatHdf},
        {{true, false, true}, kFormatHdf, kFormatHdf256},
        {{false, false, false}, kFormatHdf, kFormatHdf},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFromRadios(c.radios, c.before), c.after);

    FormatRadios radios{true, false, false};
    RadioChanges change;
    change.hdf256 = true;
    change.hdf = false;
    change.Apply(radios);
    EXPECT_TRUE(radios.raw);  // untouched
    EXPECT_TRUE(radios.hdf256);
    EXPECT_EQ(FormatFromRadios(radios, kFormatRaw), kFormatHdf256);
}

TEST(Recognition, MediumFoundReadsAtTheDataStart) {
    // Each medium: its bytes (a header first where dataStart is 128), and
    // the words for what it holds.
    auto at = [](uint32_t start, std::size_t length, std::initializer_list<std::pair<std::size_t, uint8_t>> bytes) {
        std::vector<uint8_t> b(length);
        for (auto [offset, value] : bytes) b[start + offset] = value;
        if (start > 0) std::memcpy(b.data(), "RS-IDE\x1a", 7);   // the header the data follows
        return b;
    };
    std::vector<uint8_t> hdf = at(0, 128 + 512, {});
    std::memcpy(hdf.data(), "RS-IDE\x1a", 7);
    std::vector<uint8_t> plus = at(0, 512, {});
    std::memcpy(plus.data(), "PLUSIDEDOS      ", 16);
    std::vector<uint8_t> tzx = at(128, 128 + 512, {});
    std::vector<uint8_t> raw = at(0, 128 + 512, {{0, 'A'}, {12, 'B'}});
    std::memcpy(tzx.data() + 128, "ZXTape!\x1a", 8);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        uint32_t dataStart;
        const char* found;
    };
    const Case cases[] = {
        {"HDF header read as data", hdf, 0, "an HDF header (open the image as HDF)"},
        {"HDF header skipped, zeros after it", hdf, 128, "only zeros (a blank medium)"},
        {"partition table", plus, 0, "a +3e IDEDOS partition table"},
        {"boot record after a header", at(128, 128 + 512, {{510, 0x55}, {511, 0xAA}}), 128,
         "a PC disk (DOS master boot record)"},
        {"boot record mark of one byte", at(0, 512, {{510, 0x55}}), 0, "no zonari table"},
        {"TZX after a header", tzx, 128, "a TZX tape"},
        {"TAP header block", at(0, 30, {{0, 19}, {3, 3}}), 0, "a TAP tape"},
        {"TAP of an unknown type", at(0, 30, {{0, 19}, {3, 4}}), 0, "no zonari table"},
        {"only a header", at(0, 128, {}), 128, "nothing (the medium is empty)"},
        {"RAW read past a header it lacks", raw, 128, "no HDF header (open the image as RAW)"},
        {"empty", {}, 0, "nothing (the medium is empty)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MediumFound(c.bytes.data(), c.bytes.size(), c.dataStart), c.found) << c.name;
}

}  // namespace
}  // namespace zxft
