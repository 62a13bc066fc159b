// The browser's lines, byte for byte, from good and from bad catalogues.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "common/AppState.h"
#include "tests/support/VolumeBuilder.h"
#include "zonari/CatalogueListing.h"
#include "zonari/VolumeFormat.h"

namespace zxft {
namespace {

std::vector<uint8_t> Entry(const std::string& name, uint8_t type, uint16_t param1,
                           uint16_t length) {
    std::vector<uint8_t> p(kCatEntrySize);
    CatEntry e;
    e.Type = type;
    e.Name = test::PaddedName(name);
    e.Param1 = param1;
    e.Length = length;
    e.Param2 = 0xFFFF;  // not shown
    e.FileStart = 0xFFFF;
    WriteCatEntry(p.data(), e);
    return p;
}

TEST(CatalogueLineTest, ColumnsOfTheLine) {
    struct Row {
        const char* what;
        std::string name;
        uint8_t type;
        uint16_t param1, length;
        std::string line;
    };
    const Row rows[] = {
        {"code", "screen", 3, 16384, 6912, "screen           C 16384,6912"},
        {"program with autostart 10", "run", 0, 10, 123, "run              B 10   ,123"},
        {"zeros", "z", 0, 0, 0, "z                B 0    ,0"},
        {"widest", "fifteen_chars__", 1, 65535, 65535, "fifteen_chars__  C 65535,65535"},
        {"character array", "chars", 2, 1, 9, "chars            C 1    ,9"},
        {"any other type", "odd", 0xFF, 4, 4, "odd              C 4    ,4"},
    };
    for (const Row& r : rows) {
        const std::string line = CatalogueLine(Entry(r.name, r.type, r.param1, r.length).data());
        EXPECT_EQ(line, r.line) << r.what;
        EXPECT_LE(line.size(), 30u) << r.what;
    }
}

TEST(CatalogueLineTest, NameBytesStandAsTheyAre) {
    std::vector<uint8_t> p = Entry("", 3, 1, 2);
    const uint8_t name[kNameLength] = {0x10, 0x02, 'a', 0, 0x7F, 0x80, 0xFF, '"', '\\',
                                       ' ',  '\n', 0x1B, '[', '2', 'J'};
    std::memcpy(p.data() + cat_entry::Name, name, kNameLength);
    const std::string line = CatalogueLine(p.data());
    ASSERT_EQ(line.size(), 26u);
    EXPECT_EQ(std::memcmp(line.data(), name, kNameLength), 0);
    EXPECT_EQ(line.substr(15), "  C 1    ,2");
}

// A catalogue exactly as long as its bound, in a buffer of that length, so
// that a read past the bound is caught by the sanitiser as well as by the
// marker behind it.
struct Catalogue {
    Catalogue(uint32_t sectorSize, uint32_t sectors, uint32_t files)
        : sectorSize(sectorSize), bytes(static_cast<std::size_t>(sectorSize) * sectors + 32, 0) {
        for (uint32_t k = 0; k < files; ++k) {
            const auto e = Entry("f" + std::to_string(k), 3, k, k);
            std::memcpy(bytes.data() + sectorSize + 32 * k, e.data(), 32);
        }
        // A name just behind the catalogue's end.
        bytes[static_cast<std::size_t>(sectorSize) * sectors + cat_entry::Name] = 'X';
    }
    uint32_t Bound() const { return static_cast<uint32_t>(bytes.size() - 32); }
    uint32_t sectorSize;
    std::vector<uint8_t> bytes;
};

TEST(CatalogueLinesTest, StopAtTheFirstEmptyNameOrTheCataloguesEnd) {
    struct Row {
        const char* what;
        uint32_t sectorSize, sectors, files;
        std::size_t lines;
    };
    const Row rows[] = {
        {"empty", 512, 4, 0, 0},
        {"three files", 512, 4, 3, 3},
        {"full, no empty slot", 512, 2, 16, 16},
        {"full 8-bit", 256, 3, 16, 16},
        {"header only", 512, 1, 0, 0},
        {"largest", 512, 255, 254 * 16, 254 * 16},
    };
    for (const Row& r : rows) {
        Catalogue c(r.sectorSize, r.sectors, r.files);
        const auto lines = CatalogueLines(c.bytes.data(), c.Bound(), r.sectorSize);
        EXPECT_EQ(lines.size(), r.lines) << r.what;
        if (!lines.empty()) {
            EXPECT_EQ(lines.back().substr(0, 1), "f") << r.what;
        }
    }
    // A bound below the first slot (no catalogue sector, a zero header) lists nothing.
    Catalogue c(512, 2, 16);
    EXPECT_TRUE(CatalogueLines(c.bytes.data(), 0, 512).empty());
    EXPECT_TRUE(CatalogueLines(c.bytes.data(), 511, 512).empty());
}

TEST(ZonariLineTest, LetterSizeInKb) {
    struct Row {
        uint8_t letter;
        uint16_t sizeSectors;
        int32_t format;
        std::string line;
    };
    const Row rows[] = {
        {'A', 16, kFormatRaw, "A:  8 KB"},        {'B', 17, kFormatHdf, "B:  8 KB"},
        {'9', 65535, kFormatRaw, "9:  32767 KB"}, {'Z', 0, kFormatRaw, "Z:  0 KB"},
        {'C', 16, kFormatHdf256, "C:  4 KB"},     {'0', 65535, kFormatHdf256, "0:  16383 KB"},
        {'?', 7, kFormatHdf256, "?:  1 KB"},
    };
    for (const Row& r : rows) {
        for (uint32_t entrySize : {12u, 6u}) {
            std::vector<uint8_t> table(512, 0);
            ZonariEntry e;
            e.Letter = r.letter;
            e.SizeSectors = r.sizeSectors;
            WriteZonariEntry(table.data(), entrySize, 35, e);
            EXPECT_EQ(ZonariLine(table.data(), entrySize, 35, r.format), r.line);
        }
    }
    // A zero letter stays in the line, where no pick will take it for a zonari.
    std::vector<uint8_t> table(512, 0);
    EXPECT_EQ(ZonariLine(table.data(), 12, 0, kFormatRaw), std::string("\0:  0 KB", 8));
}

TEST(UsageLineTest, WhatTheFormulasGive) {
    struct Row {
        const char* what;
        uint16_t nextFree, sizeSectors;
        uint8_t catSectors;
        int32_t format;
        std::string line;
    };
    const Row rows[] = {
        {"empty", 4, 1000, 4, kFormatRaw, "Used: 0 KB, Free: 498 KB"},
        {"odd sectors truncate", 9, 1000, 4, kFormatHdf, "Used: 2 KB, Free: 495 KB"},
        {"8-bit quarters", 12, 1000, 4, kFormatHdf256, "Used: 2 KB, Free: 247 KB"},
        {"full", 1000, 1000, 4, kFormatRaw, "Used: 498 KB, Free: 0 KB"},
        {"largest", 65535, 65535, 1, kFormatRaw, "Used: 32767 KB, Free: 0 KB"},
        // Bad headers: only the sectors between the catalogue and the end
        // are counted, so no figure goes negative or wraps.
        {"NextFree below CatSectors", 1, 1000, 8, kFormatRaw, "Used: 0 KB, Free: 496 KB"},
        {"NextFree beyond SizeSectors", 2000, 1000, 8, kFormatRaw, "Used: 496 KB, Free: 0 KB"},
        {"zero header", 0, 0, 0, kFormatRaw, "Used: 0 KB, Free: 0 KB"},
        {"CatSectors 255, NextFree 0", 0, 65535, 255, kFormatHdf256,
         "Used: 0 KB, Free: 16320 KB"},
        {"catalogue larger than the zonari", 9, 4, 8, kFormatRaw, "Used: 0 KB, Free: 0 KB"},
    };
    for (const Row& r : rows) {
        std::vector<uint8_t> header(512, 0);
        CatHeader h;
        h.NextFree = r.nextFree;
        h.SizeSectors = r.sizeSectors;
        h.CatSectors = r.catSectors;
        WriteCatHeader(header.data(), h);
        EXPECT_EQ(UsageLine(header.data(), r.format), r.line) << r.what;
    }
}

}  // namespace
}  // namespace zxft
