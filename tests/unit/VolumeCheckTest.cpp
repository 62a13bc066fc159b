// zxft check on volumes that the test damages one way each: the line that
// names the fault, the exit code, and that a sound volume says nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/CompressedStorage.h"
#include "tests/support/CliInProcess.h"
#include "tests/support/VolumeBuilder.h"
#include "tests/support/VolumeInvariants.h"
#include "tests/support/VolumeMount.h"
#include "outcomes/Outcomes.h"
#include "zonari/VolumeCheck.h"
#include "zonari/VolumeFormat.h"
#include "zonari/VolumeOpen.h"

namespace zxft {
namespace {

using test::Layout;
using test::VolumeBuilder;

// Builds small volumes in memory, damages them in one chosen way, and compares what check, repair
// and erase print and return with exact expected text. SoundVolume supplies the undamaged start,
// Slot and the builder's headers are the handles for damage, and Mount turns the builder into the
// image that the command runs on. Damage to the builder therefore has to come before Mount. Where
// file contents matter, SoundFiles reads them again from the image bytes, apart from the check
// being tested. The two constants are zonari indices, so kB + 1 is zonari C.
constexpr int kA = 0, kB = 1;

// Byte i is seed + 7 * i, cut to eight bits: seed 1 gives 1, 8, 15 and so on. Different seeds
// differ at every position, so data taken from the wrong file shows up in a comparison.
std::vector<uint8_t> Fill(std::size_t n, uint8_t seed) {
    std::vector<uint8_t> d(n);
    for (std::size_t i = 0; i < n; ++i) d[i] = static_cast<uint8_t>(seed + i * 7);
    return d;
}

// 36 zonaris of one cylinder (256 sectors, 4 of catalogue) and three files
// in zonari A: one (3 sectors), two (2) and three (1), from sector 4 on.
VolumeBuilder SoundVolume(Layout layout = Layout::Raw) {
    // One cylinder more than the 36 zonaris need: A starts at cylinder 1 and B at cylinder 2,
    // which the expected messages rely on.
    VolumeBuilder b(layout, 37 * 256);
    b.AddAllZonaris(1, 4);
    // Lengths are given in terms of the sector size, so the files take 3, 2 and 1 sectors on
    // 256-byte and 512-byte layouts alike, and A's next free sector is 10 in both.
    const uint32_t ss = b.SectorSize();
    b.AddFile(kA, "one", 3, Fill(3 * ss - 10, 1));
    b.AddFile(kA, "two", 3, Fill(2 * ss, 2));
    b.AddFile(kA, "three", 0, Fill(100, 3));
    // Brings the copy of the table in line with sector 0. A test that edits sector 0 afterwards
    // has to call this again, unless differing copies are the damage it wants.
    b.CopyTable();
    return b;
}

// Gives a writable pointer to a catalogue entry inside the builder's own bytes, so a write through
// it damages the volume directly.
uint8_t* Slot(VolumeBuilder& b, int zonari, int slot) {
    const uint32_t ss = b.SectorSize();
    // Entries are 32 bytes each and begin one sector into the zonari. With 512-byte sectors, slot
    // 5 is at byte 512 + 160 = 672, which is sector 1, offset 160.
    const uint64_t byte = ss + 32ull * slot;
    return b.Logical(b.FirstSector(zonari) + byte / ss) + byte % ss;
}

// One row of the damage table. The callback gets the mount as well as the builder, because read
// faults belong to the storage and not to the volume's bytes.
struct Damage {
    const char* what;
    std::function<void(VolumeBuilder&, test::VolumeMount&)> make;
    // Leaked space alone leaves this 0; it is 1 as soon as there is a fault.
    int rc;
    std::vector<std::string> lines;   // every line check prints before its summary
    std::string summary;
};

// Runs check on the mounted image inside the test process, with any further options placed after
// the path.
test::CliRun Check(test::VolumeMount& m, std::vector<std::string> more = {}) {
    std::vector<std::string> words = {"check", m.path};
    words.insert(words.end(), more.begin(), more.end());
    return test::RunCliInProcess(m.services, words);
}

// Splits output at newlines. Text after the last newline is dropped, so "a\nb\n" and "a\nb\nc"
// both give a and b, and empty output gives no lines.
std::vector<std::string> Lines(const std::string& out) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(out.substr(at, nl - at));
    return lines;
}

// Each row pins the whole output, so a second line caused by the same damage fails the test too.
// In the overlap row, file two moves from sectors 7 and 8 to 6 and 7. Sector 8 then belongs to no
// file, yet 0 KB leaked is expected: a hole below the last file's end is not counted as leaked.
TEST(VolumeCheck, EachFaultInItsLine) {
    const Damage damages[] = {
        {"sound", [](VolumeBuilder&, test::VolumeMount&) {}, 0, {}, "0 faults, 0 KB leaked."},
        {"copy differs", [](VolumeBuilder& b, test::VolumeMount&) { b.Logical(2)[5] ^= 1; }, 1,
         {"table: its copy in sector 2 differs from sector 0"}, "1 fault, 0 KB leaked."},
        {"both copies give B another letter",
         [](VolumeBuilder& b, test::VolumeMount&) {
             // This is the letter in B's entry. The catalogue header still says B, so the same
             // edit gives a second fault from the header.
             b.Logical(0)[12] = 'x';
             b.CopyTable();
         },
         1, {"zonari B: the table entry holds the letter 'x'",
             "zonari B: the catalogue header names zonari B at cylinder 2 (wrong geometry?)"},
         "2 faults, 0 KB leaked."},
        {"C over A",
         [](VolumeBuilder& b, test::VolumeMount&) {
             ZonariEntry e = ReadZonariEntry(b.Logical(0), b.EntrySize(), kB + 1);
             // C normally starts at cylinder 3. Cylinder 1 is below B's start and is also A's own
             // cylinder, hence two lines for one edit.
             e.StartCylinder = 1;
             WriteZonariEntry(b.Logical(0), b.EntrySize(), kB + 1, e);
             b.CopyTable();
         },
         1, {"zonari C: it starts before zonari B", "zonari C: it overlaps zonari A"},
         "2 faults, 0 KB leaked."},
        {"moved catalogue header",
         [](VolumeBuilder& b, test::VolumeMount&) {
             CatHeader h = b.Header(kA);
             // The table still places A at cylinder 1, so only the header disagrees.
             h.StartCylinder = 9;
             b.SetHeader(kA, h);
         },
         1, {"zonari A: the catalogue header names zonari A at cylinder 9 (wrong geometry?)"},
         "1 fault, 0 KB leaked."},
        {"leaked space",
         [](VolumeBuilder& b, test::VolumeMount&) {
             CatHeader h = b.Header(kA);
             // Next free goes from 10 to 14. The four sectors from 10 to 13 are 4 * 512 bytes, or
             // 2 KB.
             h.NextFree += 4;
             b.SetHeader(kA, h);
         },
         0, {"zonari A: 2 KB leaked: sectors 10 to 13 hold no file"}, "0 faults, 2 KB leaked."},
        {"entry past NextFree",
         [](VolumeBuilder& b, test::VolumeMount&) {
             CatHeader h = b.Header(kA);
             // File three occupies sector 9 and ends at 10, so a next free sector of 9 cuts it
             // off.
             h.NextFree -= 1;
             b.SetHeader(kA, h);
         },
         1, {"zonari A: file three: it reaches past the next free sector 9 (to sector 10)"},
         "1 fault, 0 KB leaked."},
        {"overlap",
         [](VolumeBuilder& b, test::VolumeMount&) { PutLe16(Slot(b, kA, 1) + cat_entry::FileStart, 6); }, 1,
         {"zonari A: file two: it overlaps file one"}, "1 fault, 0 KB leaked."},
        {"length past its sectors",
         [](VolumeBuilder& b, test::VolumeMount&) { PutLe16(Slot(b, kA, 2) + cat_entry::Length, 600); }, 1,
         {"zonari A: file three: its length 600 is more than its sectors hold (512 bytes)"},
         "1 fault, 0 KB leaked."},
        {"unknown kind and a file past the zonari",
         [](VolumeBuilder& b, test::VolumeMount&) {
             Slot(b, kA, 0)[cat_entry::Type] = 9;
             // The zonari's sectors run from 0 to 255, so 256 is the first one outside. The file
             // lies past next free as well, but just the line about the zonari's end is expected.
             PutLe16(Slot(b, kA, 2) + cat_entry::FileStart, 256);
         },
         1, {"zonari A: file one: type 9 is no kind of file the DOS knows",
             "zonari A: file three: it reaches past the end of the zonari (sector 256 of 256)"},
         "2 faults, 0 KB leaked."},
        {"leftover slots",
         [](VolumeBuilder& b, test::VolumeMount&) {
             // The three files use slots 0 to 2. Two separate used slots behind them make one
             // fault, which gives their count and the first slot.
             Slot(b, kA, 5)[cat_entry::Name] = 'x';
             Slot(b, kA, 7)[cat_entry::Name] = 'y';
         },
         1, {"zonari A: leftover bytes in 2 slots behind the last entry (from slot 5)"},
         "1 fault, 0 KB leaked."},
        {"unreadable catalogue and file",
         [](VolumeBuilder& b, test::VolumeMount& m) {
             const uint64_t a = b.FirstSector(kA) * 512;
             // Sector 1 of the zonari, where the first catalogue entries are.
             m.storage.faults.bad.push_back({test::kMountImage, a + 512, a + 1024});
             // Sector 8 holds the second half of file two. No line is expected for it: with the
             // catalogue unreadable, there is no entry to lead the check to that data.
             m.storage.faults.bad.push_back({test::kMountImage, a + 8 * 512, a + 9 * 512});
             (void)b;
         },
         1, {"zonari A: the catalogue cannot be read: Input/output error"}, "1 fault, 0 KB leaked."},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        // A fresh volume and mount for each row, so neither damage nor read faults carry over to
        // the next.
        VolumeBuilder b = SoundVolume();
        test::VolumeMount m;
        d.make(b, m);
        m.Mount(b);
        const test::CliRun r = Check(m);
        EXPECT_EQ(r.rc, d.rc) << r.err;
        // The summary has to be the last line, and the full list is compared, order included.
        std::vector<std::string> want = d.lines;
        want.push_back(d.summary);
        EXPECT_EQ(Lines(r.out), want) << r.err;
    }
}

// The open reads the table itself; a table that stops reading after it
// is the check's first finding and the only one it can make.
TEST(VolumeCheck, TableThatNoLongerReads) {
    for (const Layout layout : {Layout::Raw, Layout::EightBitDrive}) {
        VolumeBuilder b = SoundVolume(layout);
        test::VolumeMount m;
        m.Mount(b);
        ASSERT_TRUE(OpenVolume(m.volume, *m.state, m.services));
        // Set after the open has succeeded; set earlier, the fault would hit the open's own read
        // of the table.
        m.storage.faults.bad.push_back({m.path, 0, 512});
        const VolumeCheckResult r = CheckWholeVolume(m.volume, GeometryOf(*m.state));
        // Stops here if the count is wrong, since the next line indexes the first fault.
        ASSERT_EQ(r.faults.size(), 1u);
        EXPECT_EQ(CheckFaultText(r.faults[0], false, false),
                  "table: sector 0 cannot be read: Input/output error");
        // With the fault gone, the same open volume must check as sound, so the failed read may
        // leave nothing behind.
        m.storage.faults.bad.clear();
        EXPECT_TRUE(CheckWholeVolume(m.volume, GeometryOf(*m.state)).Sound());
    }
}

TEST(VolumeCheck, UnreadableFileDataNamesTheFile) {
    VolumeBuilder b = SoundVolume();
    test::VolumeMount m;
    const uint64_t a = b.FirstSector(kA) * 512;
    // File two lies in sectors 7 and 8, so its first sector still reads and its second fails. The
    // catalogue stays readable, which is why the file can be named.
    m.storage.faults.bad.push_back({test::kMountImage, a + 8 * 512, a + 9 * 512});
    m.Mount(b);
    const test::CliRun r = Check(m);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"zonari A: file two: its data cannot be read: Input/output error",
                                                      "1 fault, 0 KB leaked."}));
}

// Leaked space must still be reported as sound in JSON, with no faults and exit code 0.
TEST(VolumeCheck, JsonAndEightBitVolumes) {
    for (const Layout layout : {Layout::Hdf, Layout::Hdf256}) {
        SCOPED_TRACE(static_cast<int>(layout));
        VolumeBuilder b = SoundVolume(layout);
        CatHeader h = b.Header(kA);
        h.NextFree += 8;
        b.SetHeader(kA, h);
        test::VolumeMount m;
        m.Mount(b);
        const test::CliRun r = Check(m, {"--json"});
        EXPECT_EQ(r.rc, 0) << r.err;
        // Eight leaked sectors are 2 KB at 256 bytes each and 4 KB at 512.
        const std::string kb = b.SectorSize() == 256 ? "2" : "4";
        EXPECT_NE(r.out.find("\"sound\":true,\"faultCount\":0,\"leakedKB\":" + kb), std::string::npos)
            << r.out;
        // A leak belongs to the zonari and not to one entry, hence the null file and slot -1.
        EXPECT_NE(r.out.find("\"zonari\":\"A\",\"file\":null,\"slot\":-1,\"leaked\":true"), std::string::npos)
            << r.out;
    }
}

// The files a sound zonari lists and their data, from the bytes alone.
std::map<std::string, std::vector<uint8_t>> SoundFiles(test::VolumeMount& m, const std::vector<uint8_t>& bytes) {
    std::map<std::string, std::vector<uint8_t>> out;
    m.volume.Close();
    // Fixed to the 512-byte raw layout, so callers must mount the default SoundVolume.
    const test::MediumLayout layout{512, 12, 0, false, 256, false};
    // Keys are the zonari letter, a colon and the name padded with spaces, as in the lookups
    // further down.
    for (const auto& f : test::CheckVolume(bytes, layout).files) out[test::FileKey(f)] = f.data;
    return out;
}

TEST(VolumeCheck, RepairMendsWhatCanBeMendedAndASecondCheckIsClean) {
    struct Case {
        const char* what;
        std::function<void(VolumeBuilder&)> make;
        std::vector<std::string> repairs;
        int rc;   // of the repair run, after its second check
    };
    const Case cases[] = {
        {"copy differs", [](VolumeBuilder& b) { b.Logical(2)[40] ^= 0x10; },
         {"repaired: table: its copy in sector 2 rewritten from sector 0"}, 0},
        {"table damaged, copy sound", [](VolumeBuilder& b) { b.Logical(0)[12] = 'x'; },
         {"repaired: table: sector 0 rewritten from its copy in sector 2"}, 0},
        {"leaked space",
         [](VolumeBuilder& b) {
             CatHeader h = b.Header(kA);
             // Next free becomes 14, and the repair has to put it back to 10, the end of file
             // three.
             h.NextFree += 4;
             b.SetHeader(kA, h);
         },
         {"repaired: zonari A: next free sector 14 set to 10 (2 KB given back)"}, 0},
        {"both copies wrong: rebuilt from the headers",
         [](VolumeBuilder& b) {
             // The same damage as in the row with the sound copy, but here the copy is wrong too,
             // so neither can serve as the source for the other.
             b.Logical(0)[12] = 'x';
             b.Logical(2)[13] = 9;   // B's start cylinder in the copy
         },
         {"repaired: table: sector 0 and its copy in sector 2 rebuilt from the catalogue headers"}, 0},
        {"copy differs and leaked space",
         [](VolumeBuilder& b) {
             b.Logical(2)[0] = 0;
             CatHeader h = b.Header(kB);
             // B has no files, so its next free sector is 4, right behind the catalogue. Raising
             // it to 6 leaks two sectors, or 1 KB.
             h.NextFree += 2;
             b.SetHeader(kB, h);
         },
         {"repaired: table: its copy in sector 2 rewritten from sector 0",
          "repaired: zonari B: next free sector 6 set to 4 (1 KB given back)"}, 0},
        {"an overlap is left",
         [](VolumeBuilder& b) { PutLe16(Slot(b, kA, 1) + cat_entry::FileStart, 6); }, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VolumeBuilder b = SoundVolume();
        c.make(b);
        test::VolumeMount m;
        auto file = m.Mount(b);
        // Taken after the damage but before the repair, as the reference for what must survive.
        const auto before = SoundFiles(m, file->bytes);
        const test::CliRun r = Check(m, {"--repair", "--yes"});
        EXPECT_EQ(r.rc, c.rc) << r.out << r.err;
        std::vector<std::string> repairs;
        for (const std::string& line : Lines(r.out))
            if (line.rfind("repaired: ", 0) == 0) repairs.push_back(line);
        // Order counts: the table's repair is expected before the zonari's.
        EXPECT_EQ(repairs, c.repairs);
        // Every file that was sound before reads the same after.
        const auto after = SoundFiles(m, file->bytes);
        // The overlap case is left out, as its repair run ends with 1. For the others, at() throws
        // if a file has vanished.
        for (const auto& [key, data] : before)
            if (c.rc == 0) EXPECT_EQ(after.at(key), data) << key;
        // Repair must settle in one run: a second one may repair nothing and must return the same
        // code, which stays 1 for the overlap.
        const test::CliRun again = Check(m, {"--repair", "--yes"});
        EXPECT_EQ(again.rc, c.rc);
        for (const std::string& line : Lines(again.out)) EXPECT_NE(line.rfind("repaired: ", 0), 0u) << line;
    }
}

// An overlapping entry goes only with --drop-bad-entries, and only after
// its data has been saved; the files around it stay byte for byte.
TEST(VolumeCheck, DropBadEntriesSavesTheirDataFirst) {
    VolumeBuilder b = SoundVolume();
    // File one ends in sector 6, so the two files share that sector.
    PutLe16(Slot(b, kA, 1) + cat_entry::FileStart, 6);   // two over one
    test::VolumeMount m;
    auto file = m.Mount(b);
    test::CliRun r = Check(m, {"--repair", "--yes", "--drop-bad-entries", "-C", "saved"});
    EXPECT_EQ(r.rc, 0) << r.out << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "repaired: zonari A: file two dropped from the catalogue"),
              lines.end())
        << r.out;
    // The -C directory receives the dropped entry's data as a tape file.
    ASSERT_TRUE(m.storage.Exists("saved/two.tap")) << r.out;
    const auto files = SoundFiles(m, file->bytes);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files.at("A:one            "), Fill(3 * 512 - 10, 1));
    EXPECT_EQ(files.at("A:three          "), Fill(100, 3));
    // Shows that no fault is left; the exit code alone would not reveal leaked space.
    EXPECT_EQ(Check(m).rc, 0);
}

// The card as this program compresses it into a file named path.
std::vector<uint8_t> Compressed(const std::string& path, const std::vector<uint8_t>& card) {
    MemoryStorageProvider memory;
    {
        // The inner scope ends the file and the compressing provider before the bytes are fetched,
        // so whatever they write on closing is included.
        CompressingProvider storage(memory);
        auto file = storage.Open(path, OpenMode::Create);
        EXPECT_TRUE(file && file->WriteAt(0, card.data(), card.size()).Ok());
    }
    return memory.Get(path)->bytes;
}

TEST(VolumeCheck, RepairAsksFirstAndIsRefusedOnCompressedImages) {
    VolumeBuilder b = SoundVolume();
    // Gives the repair something to do, so unchanged bytes mean that it was really held back.
    b.Logical(2)[40] ^= 0x10;
    test::VolumeMount m;
    auto file = m.Mount(b);
    const std::vector<uint8_t> original = file->bytes;
    // No terminal and no --yes: the question is answered Cancel.
    test::CliRun r = Check(m, {"--repair"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(file->bytes, original);

    // Another program holds the image: refused before anything is read.
    m.storage.refuseClaim[m.path] = ClaimRefusal::InUse;
    r = Check(m, {"--repair", "--yes"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("in use by another program"), std::string::npos) << r.err;
    EXPECT_EQ(file->bytes, original);
    // Lifts the refusal, so the next failure can only come from the compressed image.
    m.storage.refuseClaim.clear();

    // Holds the same damaged card, so there is something to repair here as well.
    m.storage.Put("card.raw.gz", Compressed("card.raw.gz", original));
    r = test::RunCliInProcess(m.services, {"check", "card.raw.gz", "--repair", "--yes"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("card.raw.gz"), std::string::npos) << r.err;
}

// The command line's erase keeps the last-file rule unless --compact is
// given; with it the gap closes and check finds the volume sound.
TEST(VolumeCheck, EraseCompactThenCheck) {
    VolumeBuilder b = SoundVolume();
    test::VolumeMount m;
    auto file = m.Mount(b);
    // Files two and three lie behind one, so without --compact the erase must fail.
    test::CliRun r = test::RunCliInProcess(m.services, {"erase", m.path, "A:one", "--yes"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("Not last file!"), std::string::npos) << r.err;
    r = test::RunCliInProcess(m.services, {"erase", m.path, "A:one", "A:two", "--compact", "--yes"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(Lines(r.out), std::vector<std::string>{"2 files erased."});
    const auto files = SoundFiles(m, file->bytes);
    // Must hold before begin() is dereferenced below.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.begin()->first, "A:three          ");
    // Compares file three's contents as well as its name, since closing the gap in front of it
    // must not alter its data.
    EXPECT_EQ(files.begin()->second, Fill(100, 3)) << files.begin()->second.size();
    r = Check(m);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(Lines(r.out), std::vector<std::string>{"0 faults, 0 KB leaked."});
}

}  // namespace
}  // namespace zxft
