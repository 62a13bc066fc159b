/*
 * Checks how tapes in TZX form are imported, by comparing whole volumes. Small builders assemble
 * single blocks as byte vectors, which the tests join behind a TZX header. The main test runs a
 * table of such tapes and checks the refusal, the lines for skipped blocks and the stored names
 * before it compares the volume's bytes with those a TAP import left. Two shorter tests cover the
 * choice of reader by file name, and a TAP and a TZX imported in turn into one volume.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "outcomes/Outcomes.h"
#include "tests/support/FilesFixture.h"
#include "zonari/Import.h"

namespace zxft {
namespace {

using test::Bytes;
using test::Cat;
using test::FilesWorld;
using test::Import;
using test::Le;
using test::Pad;
using test::Pattern;
using test::TapBlock;
using test::TapHeader;
using test::TzxHeader;
using test::TzxPureData;
using test::TzxStandard;
using test::TzxTurbo;

// Serves both 0x21 and 0x30, as each is an id, a one-byte length and the characters: "Game" gives
// six bytes. The cast keeps the low eight bits of the length, so t must not exceed 255 characters.
Bytes Text(uint8_t id, const std::string& t) {
    Bytes b(2 + t.size());
    b[0] = id;
    b[1] = static_cast<uint8_t>(t.size());
    std::copy(t.begin(), t.end(), b.begin() + 2);
    return b;
}

// Signal and description blocks, each as small as the format allows.
const Bytes kPureTone = {0x12, 0x78, 0x08, 0x97, 0x1F};
const Bytes kPulses = {0x13, 2, 0x9B, 0x02, 0xDF, 0x02};
const Bytes kPause = {0x20, 0xE8, 0x03};
const Bytes kGroupEnd = {0x22};
const Bytes kJump = {0x23, 0x01, 0x00};
// Asks for two rounds. The table puts one data block inside the loop and expects it stored once,
// so the import must not play loops out.
const Bytes kLoopStart = {0x24, 0x02, 0x00};
const Bytes kLoopEnd = {0x25};
const Bytes kCall = {0x26, 0x01, 0x00, 0x01, 0x00};
const Bytes kReturn = {0x27};
// The length word 5 counts what follows it: a count byte, a two-byte offset, a text length and the
// letter. The 7 in kArchive is counted the same way.
const Bytes kSelect = {0x28, 0x05, 0x00, 0x01, 0x01, 0x00, 0x01, 'a'};
const Bytes kStop48 = {0x2A, 0, 0, 0, 0};
const Bytes kLevel = {0x2B, 1, 0, 0, 0, 1};
const Bytes kMessage = {0x31, 5, 2, 'h', 'i'};
const Bytes kArchive = {0x32, 0x07, 0x00, 0x01, 0x00, 0x04, 'G', 'a', 'm', 'e'};
const Bytes kHardware = {0x33, 0x02, 0x00, 0x00, 0x01, 0x00, 0x01, 0x03};
// 0x5A is the letter Z, so this block is itself a ten-byte TZX header, as left where two tapes
// were joined. It must be passed over, not taken as a fault.
const Bytes kGlue = {0x5A, 'X', 'T', 'a', 'p', 'e', '!', 0x1A, 1, 20};
Bytes Custom() {
    const std::string id = "POKEs           ";
    return Cat({{0x35}, Bytes(id.begin(), id.end()), Le(3, 4), {1, 2, 3}});
}

// samples counts bytes, not single one-bit samples. Direct(3) is 6 + 3 + 3 = 12 bytes, so behind
// the ten-byte header the next block starts at offset 22.
Bytes Direct(std::size_t samples) {
    return Cat({{0x15, 79, 0, 0, 0, 8}, Le(static_cast<uint32_t>(samples), 3), Pattern(samples)});
}

// The length covers all that follows it: 2 bytes of pause, 3 of sampling rate (0x00AC44 = 44100),
// 1 of compression type and 4 of pulse count make the 10, then n data bytes.
Bytes Csw(std::size_t n) {
    return Cat({{0x18}, Le(static_cast<uint32_t>(10 + n), 4), {0xE8, 0x03, 0x44, 0xAC, 0x00, 1},
                Le(100, 4), Pattern(n)});
}

// Generalized data holding a TAP block's bytes: a pilot of two symbols, and
// data symbols 0 and 1 of the given half-pulse lengths. asd other than 2
// gives an alphabet whose stream is not bytes.
Bytes Generalized(const Bytes& tapBlock, uint16_t zero = 855, uint16_t one = 1710, uint8_t asd = 2) {
    const Bytes data(tapBlock.begin() + 2, tapBlock.end());
    Bytes symbols;
    for (int s = 0; s < asd; ++s) {
        const uint16_t p = s == 0 ? zero : s == 1 ? one : static_cast<uint16_t>(600 + s);
        // A symbol is a flag byte and two equal little-endian pulses, together one whole bit: 855
        // (0x0357) gives 00 57 03 57 03.
        symbols.insert(symbols.end(), {0x00, static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8),
                                       static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8)});
    }
    const Bytes pilot = {0x00, 0x78, 0x08, 0x00, 0x9B, 0x02,   // symbols: pilot pulse, sync
                         0x00, 0x7F, 0x1F, 0x01, 0x01, 0x00};  // 8063 pilots, one sync
    // The symbol count is 8 per data byte, which suits an alphabet of two, where a symbol takes
    // one bit. With asd 4 a symbol takes two bits, so the bytes no longer stand for themselves.
    // Swapping zero and one instead keeps every size and changes only which symbol is the longer.
    const Bytes body = Cat({Le(1000, 2), Le(2, 4), {1, 2}, Le(static_cast<uint32_t>(8 * data.size()), 4),
                            {2, asd}, pilot, symbols, data});
    // Measured from the finished body, so a reader that cannot use the contents still lands on the
    // next block.
    return Cat({{0x19}, Le(static_cast<uint32_t>(body.size()), 4), body});
}

// Lengths stated inside the block stay as they were, so it claims more bytes than are left. n must
// not exceed b.size(), or the unsigned subtraction wraps.
Bytes Cut(Bytes b, std::size_t n) {
    b.resize(b.size() - n);
    return b;
}

std::string At(std::initializer_list<Bytes> before) { return std::to_string(Cat(before).size()); }

// Each TZX is imported into one volume, and the TAP of the same blocks into
// another: both must end up byte for byte the same, so a TZX takes every
// rule of a TAP (names, zonaris, headerless counters, the 0x80 mark) and
// keeps what came before a fault.
TEST(TzxImport, StoresWhatTheTapOfTheSameBlocksStores) {
    // These seven blocks make five files: H1 with D1 and H2 with D2 are pairs, while L, N and E
    // have no header and make one file each, even E with no payload.
    const Bytes H1 = TapHeader(0, "Rocket", 100, 10, 100), D1 = TapBlock(0xFF, Pattern(100, 5));
    const Bytes H2 = TapHeader(3, "Rcode", 600, 32768, 0), D2 = TapBlock(0xFF, Pattern(600, 9));
    const Bytes L = TapBlock(0xFF, Pattern(40)), N = TapBlock(0x44, Pattern(17)), E = TapBlock(0xFF, {});
    const Bytes big = TapBlock(0xFF, Pattern(49153));
    const Bytes hdr = TzxHeader();
    const Bytes all = Cat({H1, D1, H2, D2, L, N, E});
    Bytes farTurbo = TzxTurbo(L);
    // Bytes 16 to 18 are the data length, behind the id, six two-byte fields, the used-bits byte
    // and the pause: 1 + 12 + 1 + 2 = 16.
    farTurbo[16] = farTurbo[17] = farTurbo[18] = 0xFF;   // 16 MB of data

    const struct Case {
        const char* what;
        Bytes tzx;
        Bytes tap;   // the TAP that stores the same; empty: nothing is stored
        // A refusal does not mean an untouched volume: files completed before the fault stay, so
        // several cases have both a refusal and a stored count above 0.
        std::optional<Msg> refusal;
        std::string text;                    // the refusal's own text, if any
        std::vector<std::string> notStored;
        std::size_t stored;
    } cases[] = {
        {"standard speed blocks of a whole tape", test::TzxOfTap(all), all, {}, "", {}, 5},
        {"turbo speed data", Cat({hdr, TzxStandard(H1), TzxTurbo(D1)}), Cat({H1, D1}), {}, "", {}, 1},
        {"pure data behind a pure tone and pulses",
         Cat({hdr, kPureTone, kPulses, TzxPureData(H2), kPureTone, kPulses, TzxPureData(D2)}),
         Cat({H2, D2}), {}, "", {}, 1},
        {"text, group and other description blocks between data blocks",
         Cat({hdr, Text(0x30, "Rocket"), kArchive, kHardware, Text(0x21, "Game"), TzxStandard(H1),
              Text(0x30, "between header and data"), TzxStandard(D1), kGroupEnd, kPause, kMessage,
              Custom(), kLoopStart, TzxStandard(L), kLoopEnd, kJump, kCall, kReturn, kSelect, kStop48,
              kLevel, kGlue}),
         Cat({H1, D1, L}), {}, "", {}, 2},
        {"generalized data of plain bytes", Cat({hdr, TzxStandard(H2), Generalized(D2)}), Cat({H2, D2}),
         {}, "", {}, 1},
        {"direct recording in the middle",
         Cat({hdr, TzxStandard(H1), TzxStandard(D1), Direct(200), TzxStandard(L)}), Cat({H1, D1, L}),
         {}, "", {"block 2: direct recording, not stored"}, 2},
        {"CSW recording and generalized data that is no plain bytes",
         Cat({hdr, Csw(30), TzxStandard(L), Generalized(N, 1710, 855), Generalized(N, 855, 1710, 4)}), L,
         {}, "", {"block 0: CSW recording, not stored", "block 2: generalized data, not stored",
                  "block 3: generalized data, not stored"}, 1},
        {"data block past the end", Cat({hdr, TzxStandard(H1), TzxStandard(D1), Cut(TzxStandard(L), 3)}),
         Cat({H1, D1}), Msg::TzxBlockPastEnd,
         "Faulty TZX file: block 2 at offset " + At({hdr, TzxStandard(H1), TzxStandard(D1)}) +
             " runs past the end of the file.", {}, 1},
        {"file ends inside a block's fixed part", Cat({hdr, TzxStandard(L), {0x11, 1, 2, 3}}), L,
         Msg::TzxBlockPastEnd,
         "Faulty TZX file: block 1 at offset " + At({hdr, TzxStandard(L)}) + " runs past the end of the file.",
         {}, 1},
        {"text past the end", Cat({hdr, TzxStandard(L), {0x30, 20, 'a'}}), L, Msg::TzxBlockPastEnd,
         "Faulty TZX file: block 1 at offset " + At({hdr, TzxStandard(L)}) + " runs past the end of the file.",
         {}, 1},
        {"turbo length far past the end", Cat({hdr, farTurbo}), {}, Msg::TzxBlockPastEnd,
         "Faulty TZX file: block 0 at offset 10 runs past the end of the file.", {}, 0},
        {"CSW length far past the end", Cat({hdr, {0x18, 0xFF, 0xFF, 0xFF, 0xFF, 0}}), {},
         Msg::TzxBlockPastEnd, "Faulty TZX file: block 0 at offset 10 runs past the end of the file.",
         {}, 0},
        {"unknown block ids stepped over by their 4-byte length",
         Cat({hdr, TzxStandard(L), {0x41, 0, 0, 0, 0}, TzxStandard(L), {0x4B, 3, 0, 0, 0, 0x10, 9, 9},
              TzxStandard(D1)}),
         Cat({L, L, D1}), {}, "", {"block 1: unknown id 0x41, not stored",
                                   "block 3: unknown id 0x4B, not stored"}, 3},
        {"empty standard speed block between data blocks",
         Cat({hdr, TzxStandard(L), {0x10, 0xE8, 0x03, 0, 0}, TzxStandard(L)}), Cat({L, L}), {}, "",
         {"block 1: empty standard speed data, not stored"}, 2},
        {"unknown block whose length runs past the end", Cat({hdr, TzxStandard(L), {0x41, 9, 0, 0, 0, 1}}),
         L, Msg::TzxBlockPastEnd,
         "Faulty TZX file: block 1 at offset " + At({hdr, TzxStandard(L)}) + " runs past the end of the file.",
         {}, 1},
        {"passed-over block before a fault", Cat({hdr, Direct(3), {0x16}}), {}, Msg::TzxBlockPastEnd,
         "Faulty TZX file: block 1 at offset " + At({hdr, Direct(3)}) + " runs past the end of the file.",
         {"block 0: direct recording, not stored"}, 0},
        {"unknown version", Cat({TzxHeader(2, 0), TzxStandard(L)}), {}, Msg::TzxUnknownVersion,
         "Unknown TZX version 2.00: only version 1 tapes can be read.", {}, 0},
        {"an SZX snapshot", Cat({{'Z', 'X', 'S', 'T', 1, 4, 0, 0}, Pattern(40)}), {}, Msg::NotTzx, "",
         {}, 0},
        {"shorter than the header", Bytes(hdr.begin(), hdr.begin() + 9), {}, Msg::NotTzx, "", {}, 0},
        {"no data block", Cat({hdr, Text(0x30, "empty")}), {}, Msg::TzxNoData, "", {}, 0},
        // Refusals of the tape rule itself, the same as the TAP's.
        {"a header as the last data block", Cat({hdr, TzxStandard(L), TzxStandard(H1), kPause}),
         Cat({L, H1}), Msg::FaultyTap, "", {}, 1},
        {"a data block of length 1", Cat({hdr, TzxStandard(L), {0x10, 0xE8, 0x03, 1, 0, 0xFF}}),
         Cat({L, {1, 0, 0xFF}}), Msg::FaultyTap, "", {}, 1},
        {"a data block too long", Cat({hdr, TzxStandard(L), TzxTurbo(big)}), Cat({L, big}),
         Msg::InvalidTape, "", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FilesWorld tzx, tap;
        // Both tapes are called stars because the names of headerless files are built from the
        // tape's name, like hl2ship below; different names would make the volumes differ.
        const ImportResult r = Import(tzx, "stars.tzx", c.tzx);
        EXPECT_EQ(r.refusal, c.refusal);
        EXPECT_EQ(r.fault, c.text);
        EXPECT_EQ(NotStoredLines(r), c.notStored);
        EXPECT_EQ(r.stored.size(), c.stored);
        // With an empty tap the second volume stays new, so the byte comparison at the end shows
        // that the refused TZX changed nothing.
        if (!c.tap.empty()) {
            const ImportResult t = Import(tap, "stars.tap", c.tap);
            EXPECT_EQ(r.stored, t.stored);
            // Where the TAP is refused as well, it is refused alike.
            if (t.refusal) {
                // Conditional because a fault of the TZX container, such as a block past the end,
                // has no counterpart in the TAP, which then imports without a refusal.
                EXPECT_EQ(r.refusal, t.refusal);
            }
        }
        EXPECT_TRUE(tzx.VolumeBytes() == tap.VolumeBytes());
    }
}

// The start of the extension does not decide: .szx goes to the TZX reader as well, and the
// signature then turns it away, as the snapshot case in the table above checks.
TEST(TzxImport, KindByTheLastCharacter) {
    EXPECT_EQ(ImportKindOf("game.tzx"), ImportKind::Tzx);
    EXPECT_EQ(ImportKindOf("GAME.TZX"), ImportKind::Tzx);
    EXPECT_EQ(ImportKindOf("snap.szx"), ImportKind::Tzx);   // and refused as no TZX tape
}

// A TZX after the TAP it was made from: the tape file's name is taken, so it
// is renamed, and the headerless counter goes on, as for the TAP twice.
TEST(TzxImport, RenamesAndCountersGoOnAcrossTapAndTzx) {
    const Bytes tape = Cat({TapHeader(3, "Rocket", 3, 0, 0), TapBlock(0xFF, Pattern(3)),
                            TapBlock(0xFF, Pattern(9))});
    FilesWorld mixed, twice;
    Import(mixed, "ship.tap", tape);
    Import(twice, "ship.tap", tape);
    const ImportResult r = Import(mixed, "ship.tzx", test::TzxOfTap(tape));
    EXPECT_EQ(r.stored, (std::vector<std::string>{Pad("re1ship"), Pad("hl2ship")}));
    // Also performs the second import into twice, which the volume comparison below depends on.
    EXPECT_EQ(r.stored, Import(twice, "ship.tap", tape).stored);
    EXPECT_TRUE(mixed.VolumeBytes() == twice.VolumeBytes());
}

}  // namespace
}  // namespace zxft
