// The format an existing file's header names, as the command line reads it
// for an image about to replace the file: it must be the kind opening that
// file reads, so that `info` and `read` never disagree about one file.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/ImageNames.h"
#include "common/AppState.h"
#include "drives/HdfHeader.h"
#include "drives/ImageOpen.h"
#include "platform/headless/MemoryStorage.h"

namespace zxft::cli {
namespace {

std::vector<uint8_t> Bytes(const std::string& head, std::size_t size) {
    std::vector<uint8_t> b(head.begin(), head.end());
    b.resize(size, 0);
    return b;
}

std::vector<uint8_t> Header(bool sectors256) {
    const auto h = MakeHdfHeader(sectors256, 2, 2, 16);
    std::vector<uint8_t> b(h.begin(), h.end());
    b.resize(b.size() + 2 * 2 * 16 * (sectors256 ? 256 : 512), 0);
    return b;
}

TEST(ImageNamesCli, HeaderFormatIsTheKindOpeningReads) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::optional<int32_t> format;
    };
    const Case cases[] = {
        {"HDF header", Header(false), kFormatHdf},
        {"HDF256 header", Header(true), kFormatHdf256},
        // Six letters of the signature without its end byte are no header:
        // a RAW dump that happens to begin so is data.
        {"RS-IDE then another byte", Bytes("RS-IDE!", 4096), std::nullopt},
        {"RS-IDE alone", Bytes("RS-IDE", 6), std::nullopt},
        {"signature of a file shorter than a header", Bytes("RS-IDE\x1A", 7), kFormatHdf},
        {"signature in other letters", Bytes("rs-ide\x1A", 4096), std::nullopt},
        {"zeros", Bytes("", 4096), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryStorageProvider storage;
        storage.Put("old.img", c.bytes);
        std::string failure;
        EXPECT_EQ(FormatFromHeader(storage, "old.img", &failure), c.format);
        EXPECT_EQ(failure, "");

        AppState s;
        ImageStart m;
        ASSERT_TRUE(OpenImageFile(s, storage, "old.img", &m) || !m.layout.Usable());
        EXPECT_EQ(m.kindFromHeader ? std::optional<int32_t>(m.kind) : std::nullopt, c.format);
    }
}

TEST(ImageNamesCli, AFailedReadIsToldAndNamesNoFormat) {
    MemoryStorageProvider storage;
    storage.Put("old.img", Header(false));
    storage.faults.failAt = 1;  // the file opens; its first read fails
    std::string failure;
    EXPECT_EQ(FormatFromHeader(storage, "old.img", &failure), std::nullopt);
    EXPECT_FALSE(failure.empty());
}

}  // namespace
}  // namespace zxft::cli
