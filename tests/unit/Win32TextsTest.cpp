/*
 * Checks the reading of raw device answers and the building of dialog strings on plain byte
 * buffers, with no drive or window involved. Descriptor composes an answer byte by byte for the
 * two tests of TakeDeviceDescriptor. Both fill the result with stale values first and pass the
 * returned length apart from the buffer, so bytes that are present but were not returned must not
 * count. The dialog tests feed strings with embedded zeros through FilterList and
 * TakeMultiSelectBuffer and compare every byte, terminators included.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/Win32Texts.h"

namespace zxft::win32 {
namespace {

// A storage descriptor as a disk returns it: the removable flag at byte 10,
// the product offset at byte 16, the product text wherever it points.
std::vector<uint8_t> Descriptor(uint8_t removable, uint32_t productOffset, const std::string& text,
                                std::size_t textAt, std::size_t size) {
    std::vector<uint8_t> d(size, 0);
    if (size > 10) d[10] = removable;
    // The offset is stored low byte first: 5000 is 0x1388, so bytes 16 and 17 become 0x88 and
    // 0x13. The bound allows descriptors too small to hold the field.
    for (int i = 0; i < 4 && 16u + i < size; ++i) d[16 + i] = static_cast<uint8_t>(productOffset >> (8 * i));
    for (std::size_t i = 0; i < text.size() && textAt + i < size; ++i) d[textAt + i] = static_cast<uint8_t>(text[i]);
    return d;
}

TEST(Win32Descriptor, ProductTextOnlyFromTheBytesReturned) {
    struct Case {
        const char* what;
        uint8_t removable;
        uint32_t offset;
        std::string text;      // written at textAt, zero-ended when it fits
        std::size_t textAt, size, returned;
        bool removableSeen, hasProduct;
        std::string product;
    };
    // The buffer is 100 bytes in each row and only the returned length varies. With 45 returned,
    // text from offset 40 keeps five characters. With 18 the offset field at 16 to 19 is cut, yet
    // the flag at byte 10 still counts; with 10 the flag is gone as well.
    const Case cases[] = {
        {"card with a name", 1, 40, "CF Card 512MB", 40, 100, 100, true, true, "CF Card 512MB"},
        {"fixed disk, trailing spaces kept", 0, 40, "ST380011A   ", 40, 100, 100, false, true, "ST380011A   "},
        {"offset 0 names no product", 1, 0, "ignored", 40, 100, 100, true, false, ""},
        {"offset at the end of the answer", 0, 60, "past", 60, 100, 60, false, false, ""},
        {"offset far past the answer", 0, 5000, "", 0, 100, 100, false, false, ""},
        {"text cut by the answer's end", 0, 40, "ABCDEFGHIJ", 40, 100, 45, false, true, "ABCDE"},
        {"answer too short for the offset", 1, 40, "X", 40, 100, 18, true, false, ""},
        {"answer too short for the flag", 1, 40, "X", 40, 100, 10, false, false, ""},
        {"empty answer", 1, 40, "X", 40, 100, 0, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto d = Descriptor(c.removable, c.offset, c.text, c.textAt, c.size);
        DriveAnswer a;
        // An answer without a product must clear both fields, or the name of a drive asked earlier
        // would stay.
        a.productId = "stale";
        a.hasProductId = true;
        TakeDeviceDescriptor(d.data(), c.returned, a);
        EXPECT_EQ(a.removable, c.removableSeen);
        EXPECT_EQ(a.hasProductId, c.hasProduct);
        EXPECT_EQ(a.productId, c.product);
    }
}

// The bus type at byte 28 names the transport; one cut off before it, or
// a type this list does not know, names none.
TEST(Win32Descriptor, TransportFromTheBusType) {
    // The field takes bytes 28 to 31, so 32 returned bytes are just enough for sata, while 31 give
    // no transport even though the type in the buffer is known.
    const struct {
        uint32_t busType;
        std::size_t returned;
        std::string transport;
    } cases[] = {{7, 40, "usb"}, {0x11, 40, "nvme"}, {0xB, 32, "sata"}, {0xC, 40, "sd"},
                 {7, 31, ""},    {0, 40, ""},        {0x40, 40, ""}};
    for (const auto& c : cases) {
        std::vector<uint8_t> d = Descriptor(1, 0, "", 0, 40);
        for (int i = 0; i < 4; ++i) d[28 + i] = static_cast<uint8_t>(c.busType >> (8 * i));
        DriveAnswer a;
        a.transport = "stale";
        TakeDeviceDescriptor(d.data(), c.returned, a);
        EXPECT_EQ(a.transport, c.transport) << c.busType << " in " << c.returned;
    }
}

TEST(Win32FileDialog, FilterListIsZeroSeparatedAndDoubleZeroEnded) {
    using namespace std::string_literals;
    // The s suffix keeps the embedded zeros. Built from a plain literal, the expected string would
    // end at the first one.
    const std::string list = FilterList({{"Raw Files (*.raw)", "*.raw"}, {"All Files (*.*)", "*.*"}});
    EXPECT_EQ(list, "Raw Files (*.raw)\0*.raw\0All Files (*.*)\0*.*\0\0"s);
    // An empty list still gives two zeros, so a reader looking for the double zero finds its end.
    EXPECT_EQ(FilterList({}), "\0\0"s);
}

TEST(Win32FileDialog, MultiSelectBufferEndsAtItsDoubleZero) {
    struct Case {
        const char* what;
        std::string buffer;   // the whole buffer the dialog was given
        std::string taken;
    };
    using namespace std::string_literals;
    // What follows the first double zero is dropped as leftover. A buffer that ends with one zero
    // or none is completed to two, so the result has the same ending whatever the dialog left.
    const Case cases[] = {
        {"one file", "C:\\zx\\game.tap\0\0leftover\0\0"s, "C:\\zx\\game.tap\0\0"s},
        {"three files", "C:\\zx\0a.tap\0b.scr\0c.z80\0\0\0\0"s, "C:\\zx\0a.tap\0b.scr\0c.z80\0\0"s},
        {"full buffer, one zero at the end", "C:\\zx\0a.tap\0"s, "C:\\zx\0a.tap\0\0"s},
        {"full buffer without a zero", "C:\\zx\0abc"s, "C:\\zx\0abc\0\0"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TakeMultiSelectBuffer(c.buffer.data(), c.buffer.size()), c.taken);
    }
}

}  // namespace
}  // namespace zxft::win32
