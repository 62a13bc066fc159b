// import --dry-run against the import itself: for the same files into the
// same volume, the rehearsal tells file by file what the import then does
// (its lines, its refusals, its exit and its room table), and leaves every
// byte of the volume as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/MemoryStorage.h"
#include "platform/Services.h"
#include "tests/support/CliInProcess.h"
#include "tests/support/FilesFixture.h"
#include "tests/support/VolumeBuilder.h"

namespace zxft {
namespace {

using test::Bytes;
using test::Cat;
using test::Pattern;
using test::TapBlock;
using test::TapHeader;

constexpr int kR = 17, kT = 19, kU = 20;

// 36 zonaris of one cylinder (256 sectors, a catalogue of 2), R cut down to
// 40 sectors and holding Rocket already, T with no catalogue slot, U of no
// sectors.
Bytes Volume(test::Layout layout) {
    test::VolumeBuilder b(layout, 256 * 40);
    b.AddAllZonaris(1, 2);
    b.AddZonari(kR, 1 + kR, 2, 40);
    b.AddZonari(kT, 1 + kT, 1, 256);
    b.AddZonari(kU, 1 + kU, 2, 0);
    b.AddFile(kR, "Rocket", 0, Pattern(300), 10, 300);
    b.CopyTable();
    return b.Bytes();
}

void PutPcFiles(MemoryStorageProvider& s) {
    s.Put("r1.bin", Pattern(8000, 1));   // 16 sectors of 512 bytes
    s.Put("r2.bin", Pattern(8000, 2));
    s.Put("r3.bin", Pattern(8000, 3));
    s.Put("s1.scr", Pattern(6912, 4));
    s.Put("bad.scr", Pattern(100, 5));
    s.Put("t1.bin", Pattern(10, 6));
    s.Put("u1.bin", Pattern(10, 7));
    s.Put("notes.doc", Pattern(10, 8));   // of no kind the import takes
    // Rocket again: renamed re1rocket, into R. Then a tape whose second
    // file does not fit in R, and a headerless block behind it.
    s.Put("rocket.tap", Cat({TapHeader(0, "Rocket", 300, 10, 300), TapBlock(0xFF, Pattern(300, 9))}));
    s.Put("big.tap", Cat({TapHeader(3, "Rbig", 6000, 32768, 0), TapBlock(0xFF, Pattern(6000, 10)),
                          TapHeader(3, "Rhuge", 9000, 32768, 0), TapBlock(0xFF, Pattern(9000, 11)),
                          TapBlock(0xFF, Pattern(500, 12))}));
}

test::CliRun Import(MemoryStorageProvider& storage, const std::string& volume,
                    const std::vector<std::string>& files, std::vector<std::string> options) {
    MemoryDriveProber drives;
    Services services{storage, drives};
    std::vector<std::string> words{"import", volume};
    words.insert(words.end(), files.begin(), files.end());
    words.insert(words.end(), options.begin(), options.end());
    return test::RunCliInProcess(services, words);
}

TEST(ImportDryRun, TellsWhatTheImportThenDoesAndWritesNothing) {
    struct Case {
        const char* what;
        test::Layout layout;
        std::vector<std::string> files;
        int rc;
        // The import itself ends with the table: files were refused for room.
        bool importTellsRoom;
        std::vector<std::string> told;   // fragments of the rehearsal's stdout
    };
    const Case cases[] = {
        {"a collection too large for its zonari", test::Layout::Raw, {"r1.bin", "r2.bin", "r3.bin", "s1.scr"}, 1,
         true, {"r2.bin: bytes r2 -> R:r2", "R           3              48            37  does not fit: 6 KB short"}},
        {"a clash renamed, a tape refused part way", test::Layout::Raw, {"rocket.tap", "big.tap", "r1.bin"}, 1,
         true, {"rocket.tap: program Rocket -> R:re1rocket", "big.tap: bytes Rbig -> R:Rbig", "does not fit",
                // The headerless block behind the refused file, which the
                // import does not take, would go to H.
                "H           1               1           254  fits"}},
        {"refusals that are not for room, and no catalogue slot", test::Layout::Raw,
         {"t1.bin", "u1.bin", "notes.doc", "bad.scr", "s1.scr"}, 1, true,
         {"T           1               1           255  does not fit: 1 catalogue slot short",
          "U           1               1             0  does not fit: 1 KB short", "s1.scr: screen s1 -> S:s1"}},
        {"sectors of 256 bytes", test::Layout::Hdf256, {"r1.bin", "rocket.tap", "big.tap", "s1.scr"}, 1, true,
         {"r1.bin: bytes r1 -> R:r1", "does not fit"}},
        {"one file that fits", test::Layout::Hdf, {"s1.scr"}, 0, false,
         {"s1.scr: screen s1 -> S:s1", "S           1              14           254  fits"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string volume = c.layout == test::Layout::Raw ? "vol.img" : "vol.hdf";
        const Bytes before = Volume(c.layout);
        MemoryStorageProvider storage;
        PutPcFiles(storage);
        const auto fresh = [&] { storage.Put(volume, before); };
        fresh();

        const test::CliRun dryText = Import(storage, volume, c.files, {"--dry-run"});
        const test::CliRun dryJson = Import(storage, volume, c.files, {"--dry-run", "--json"});
        const test::CliRun dryQuiet = Import(storage, volume, c.files, {"--dry-run", "-q"});
        EXPECT_EQ(storage.Get(volume)->bytes, before) << "the rehearsal wrote on the volume";
        for (const auto& claim : storage.claims) EXPECT_EQ(claim.mode, ClaimMode::Read) << claim.path;
        EXPECT_EQ(dryText.rc, c.rc) << dryText.err;
        for (const std::string& t : c.told) EXPECT_NE(dryText.out.find(t), std::string::npos) << t << "\n" << dryText.out;
        // -q hides news; what a rehearsal tells is the answer it was asked for.
        EXPECT_EQ(dryQuiet.out, dryText.out);

        const test::CliRun realText = Import(storage, volume, c.files, {});
        const Bytes afterText = storage.Get(volume)->bytes;
        fresh();
        const test::CliRun realJson = Import(storage, volume, c.files, {"--json"});
        EXPECT_EQ(storage.Get(volume)->bytes, afterText);
        EXPECT_NE(afterText, before);

        EXPECT_EQ(realText.rc, dryText.rc);
        EXPECT_EQ(realText.err, dryText.err);
        // The lines of the stored files are the same; the import adds the
        // table only where files were refused for room.
        const std::size_t table = dryText.out.find("Zonari  Files");
        ASSERT_NE(table, std::string::npos);
        EXPECT_EQ(realText.out, c.importTellsRoom ? dryText.out : dryText.out.substr(0, table));
        // The object names every file, what it stored and why it was refused,
        // and the room: all the same but the word that it was a rehearsal.
        std::string predicted = dryJson.out;
        const std::string dry = "{\"dryRun\":true";
        ASSERT_EQ(predicted.rfind(dry, 0), 0u) << predicted;
        predicted.replace(0, dry.size(), "{\"dryRun\":false");
        EXPECT_EQ(realJson.out, predicted);
        EXPECT_EQ(realJson.err, dryJson.err);
        EXPECT_EQ(realJson.rc, dryJson.rc);
    }
}

TEST(ImportDryRun, ACompressedImageIsRefusedAsTheImportRefusesIt) {
    MemoryStorageProvider storage;
    PutPcFiles(storage);
    storage.Put("vol.img", Volume(test::Layout::Raw));
    // Not a real gzip stream: the name alone makes it one for the import.
    const test::CliRun real = Import(storage, "vol.img.gz", {"s1.scr"}, {});
    const test::CliRun dry = Import(storage, "vol.img.gz", {"s1.scr"}, {"--dry-run"});
    EXPECT_EQ(dry.rc, real.rc);
    EXPECT_EQ(dry.err, real.err);
}

}  // namespace
}  // namespace zxft
