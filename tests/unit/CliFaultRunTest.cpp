// Every command of the command line, run against storage that fails at its
// 1st, 2nd, ... k-th call: it must end with a clear error (a "CAPTION: TEXT"
// line and exit 1) unless the failed call changed nothing it printed, and
// nothing may be written after the failing call.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <sstream>

#include "cli/Cli.h"
#include "drives/HdfHeader.h"
#include "platform/headless/MemoryStorage.h"
#include "tests/support/CliInProcess.h"
#include "tests/support/VolumeBuilder.h"

namespace zxft::cli {
namespace {

struct FaultCase {
    std::string name;
    std::vector<std::string> args;
    std::function<void(MemoryStorageProvider&)> setup;
    // Files whose failure ends only their own part of the command (the PC
    // files of an import: the next picked file follows, as in the browser).
    std::vector<std::string> independent = {};
    // init goes on with the next sector after one the medium refused, and
    // names the count and the first of them.
    bool goesOnAfterAFailedWrite = false;
};

struct RunResult {
    int rc = 0;
    std::string out, err;
    long calls = 0;
    bool hit = false;
    long writesAfterFault = 0;
    std::string hitPath;
    bool hitRead = false;
    std::vector<std::string> failedPaths;
};

RunResult RunCommand(const FaultCase& c, std::optional<long> failAt, bool sticky,
                     bool sizes = false) {
    MemoryStorageProvider storage;
    MemoryDriveProber drives;
    Services services{storage, drives};
    c.setup(storage);
    storage.faults.failAt = failAt;
    storage.faults.sticky = sticky;
    storage.faults.sizes = sizes;

    std::vector<std::string> words = {c.name};
    words.insert(words.end(), c.args.begin(), c.args.end());
    const test::CliRun run = test::RunCliInProcess(services, words);
    RunResult r;
    r.rc = run.rc;
    r.out = run.out;
    r.err = run.err;
    r.calls = storage.faults.calls;
    r.hit = storage.faults.hit;
    r.writesAfterFault = storage.faults.writesAfterFault;
    r.hitPath = storage.faults.hitPath;
    r.hitRead = storage.faults.hitRead;
    r.failedPaths = storage.faults.failedPaths;
    return r;
}

std::vector<uint8_t> HdfImage(uint32_t sectors) {
    auto h = MakeHdfHeader(false, sectors / 256, 8, 32);
    std::vector<uint8_t> b(h.begin(), h.end());
    b.resize(128 + sectors * 512ull, 0x5A);
    return b;
}

// A RAW volume of 36 zonaris with two files in zonari A.
std::vector<uint8_t> Volume(test::Layout layout = test::Layout::Raw) {
    test::VolumeBuilder b(layout, 256 * 40);
    b.AddAllZonaris(1, 2);
    b.AddFile(0, "first", 3, std::vector<uint8_t>(700, 0x11), 32768);
    b.AddFile(0, "second", 0, std::vector<uint8_t>(100, 0x22), 10);
    return b.Bytes();
}

// A tape of one code file of 10 bytes: header block, then data block.
std::vector<uint8_t> Tape() {
    std::vector<uint8_t> header = {0x00, 3, 'p', 'r', 'o', 'g', ' ', ' ', ' ', ' ', ' ', ' ',
                                   10, 0, 0x00, 0x80, 0, 0};
    uint8_t sum = 0;
    for (uint8_t b : header) sum ^= b;
    header.push_back(sum);
    std::vector<uint8_t> data = {0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    sum = 0;
    for (uint8_t b : data) sum ^= b;
    data.push_back(sum);
    std::vector<uint8_t> tap = {19, 0};
    tap.insert(tap.end(), header.begin(), header.end());
    tap.push_back(static_cast<uint8_t>(data.size()));
    tap.push_back(0);
    tap.insert(tap.end(), data.begin(), data.end());
    return tap;
}

// The same tape file as a TZX, behind a text block, named "tzx".
std::vector<uint8_t> TzxTape() {
    std::vector<uint8_t> tzx = {'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A, 1, 20, 0x30, 2, 'h', 'i'};
    const std::vector<uint8_t> tap = Tape();
    for (std::size_t at = 0; at < tap.size();) {
        const std::size_t len = tap[at] | (tap[at + 1] << 8);
        tzx.insert(tzx.end(), {0x10, 0xE8, 0x03, tap[at], tap[at + 1]});
        tzx.insert(tzx.end(), tap.begin() + at + 2, tap.begin() + at + 2 + len);
        at += 2 + len;
    }
    std::copy_n("tzx ", 4, tzx.begin() + 14 + 5 + 2);
    return tzx;
}

std::vector<FaultCase> Cases() {
    auto image = [](MemoryStorageProvider& s) { s.Put("card.hdf", HdfImage(2048)); };
    auto volume = [](MemoryStorageProvider& s) { s.Put("vol.img", Volume()); };
    // The volume and a PC file of each kind the import takes.
    auto fourFiles = [volume](MemoryStorageProvider& s) {
        volume(s);
        s.Put("prog.tap", Tape());
        s.Put("game.tzx", TzxTape());
        s.Put("pic.scr", std::vector<uint8_t>(6912, 0x47));
        s.Put("data.bin", std::vector<uint8_t>(1000, 0x99));
    };
    // A plain file standing in for a whole drive.
    auto disk = [](MemoryStorageProvider& s) {
        s.Put("disk.raw", std::vector<uint8_t>(4096 * 512, 0x33), true);
    };
    return {
        {"info", {"card.hdf"}, image},
        {"ls", {"vol.img"}, volume},
        {"ls", {"vol.img", "A", "--json"}, volume},
        // The volume behind an HDF header: the header is read first.
        {"ls", {"vol.hdf", "A"}, [](MemoryStorageProvider& s) { s.Put("vol.hdf", Volume(test::Layout::Hdf)); }},
        {"erase", {"vol.hdf", "A:1", "--yes"},
         [](MemoryStorageProvider& s) { s.Put("vol.hdf", Volume(test::Layout::Hdf)); }},
        {"erase", {"vol.img", "A:1", "A:0", "--yes"}, volume},
        {"guess", {"vol.img"}, volume},
        {"plan", {"vol.img"}, volume},
        {"init", {"vol.img", "--yes"}, volume, {}, true},
        {"export", {"vol.img", "A:0", "A:1", "-C", "out"}, volume},
        {"export", {"vol.img", "A:*", "--bin", "-C", "out"}, volume},
        {"read", {"disk.raw", "copy.hdf", "--format", "hdf", "--count", "3000"}, disk},
        {"read", {"disk.raw", "copy.hdf", "--format", "hdf256", "--count", "3000"}, disk},
        {"write", {"card.hdf", "disk.raw", "--yes"},
         [disk, image](MemoryStorageProvider& s) { disk(s); image(s); }},
        {"write", {"card.hdf", "disk.raw", "--verify", "--yes"},
         [disk, image](MemoryStorageProvider& s) { disk(s); image(s); }},
        {"convert", {"card.hdf", "card.raw"}, image},
        {"create", {"new.hdf", "--chs", "20/8/32"}, [](MemoryStorageProvider&) {}},
        // A filesystem with sparse files: the image is lengthened, not written.
        {"create", {"sparse.hdf", "--chs", "20/8/32"},
         [](MemoryStorageProvider& s) { s.lengthens = true; }},
        {"import", {"vol.img", "prog.tap", "game.tzx", "pic.scr", "data.bin"},
         fourFiles,
         {"prog.tap", "game.tzx", "pic.scr", "data.bin"}},
        // The rehearsal reads the volume only; a read that fails is told as
        // the import tells it.
        {"import", {"vol.img", "prog.tap", "game.tzx", "pic.scr", "data.bin", "--dry-run"},
         fourFiles,
         {"prog.tap", "game.tzx", "pic.scr", "data.bin"}},
    };
}

TEST(CliFaultRun, EveryFailingCallEndsInAClearErrorAndStopsWriting) {
    long runs = 0;
    for (const FaultCase& c : Cases()) {
        const RunResult clean = RunCommand(c, std::nullopt, true);
        ASSERT_EQ(clean.rc, 0) << c.name << ": " << clean.err;
        ASSERT_GT(clean.calls, 0) << c.name;
        for (long k = 1; k <= clean.calls; ++k) {
            for (bool sticky : {true, false}) {
                const RunResult r = RunCommand(c, k, sticky);
                ++runs;
                SCOPED_TRACE(c.name + " failing call " + std::to_string(k) +
                             (sticky ? " and after" : " only"));
                ASSERT_TRUE(r.hit);
                const bool unchanged = r.rc == 0 && r.out == clean.out;
                if (!unchanged) {
                    EXPECT_EQ(r.rc, 1) << r.out << r.err;
                    EXPECT_NE(r.err.find(": "), std::string::npos) << r.err;
                    // The storage has room without end: its failures are
                    // input/output errors, never a full disk.
                    EXPECT_EQ(r.err.find("No space left on device"), std::string::npos) << r.err;
                }
                const bool independent =
                    std::find(c.independent.begin(), c.independent.end(), r.hitPath) !=
                    c.independent.end();
                // Writing on after the fault is init's rule for a refused
                // sector only, and then the failures are named.
                const bool namesFailedSectors =
                    r.err.find("could not be written, the first being sector") != std::string::npos;
                if (c.goesOnAfterAFailedWrite && namesFailedSectors) {
                    EXPECT_EQ(r.rc, 1);
                } else if (!independent) {
                    EXPECT_EQ(r.writesAfterFault, 0) << r.hitPath << ": " << r.err;
                }
            }
        }
    }
    std::cout << "fault run: " << Cases().size() << " commands, " << runs << " failing runs\n";
}

// A read that fails names what was read and why, as a failed write does:
// "Input/output error" on the volume is no "could not be opened", and a
// tape that could not be read is no "File load error!" alone.
TEST(CliFaultRun, EveryFailedReadNamesTheFileAndTheCause) {
    std::vector<std::string> unclear;
    long checked = 0;
    // The length of a file or a drive is read too, and can fail as any read.
    for (const FaultCase& c : Cases()) {
        const RunResult clean = RunCommand(c, std::nullopt, true, true);
        ASSERT_EQ(clean.rc, 0) << c.name << ": " << clean.err;
        for (long k = 1; k <= clean.calls; ++k) {
            for (bool sticky : {true, false}) {
                const RunResult r = RunCommand(c, k, sticky, true);
                if (!r.hit || !r.hitRead) continue;
                if (r.rc == 0 && r.out == clean.out) continue;  // nothing it printed changed
                ++checked;
                // When the first failure was one a command can do without
                // (a drive's length, which the last scan also gives), the
                // failure told is that of a later call, on any file that failed.
                const bool namesAFailedFile =
                    std::any_of(r.failedPaths.begin(), r.failedPaths.end(), [&](const std::string& p) {
                        return r.err.find(p) != std::string::npos;
                    });
                const bool named = namesAFailedFile &&
                                   r.err.find("Input/output error") != std::string::npos;
                if (!named) {
                    unclear.push_back(c.name + " " + c.args[0] + " failing read " + std::to_string(k) +
                                      (sticky ? " and after" : " only") + " on " + r.hitPath +
                                      ": " + r.err);
                }
            }
        }
    }
    for (const std::string& u : unclear) ADD_FAILURE() << u;
    std::cout << "failed reads: " << checked << " told, " << unclear.size() << " without the file or the cause\n";
}

// A write-protected card (or an image without write permission) can be
// looked at; the commands that write to it are refused before they start.
TEST(CliReadOnlyMedium, LookingCommandsWorkAndWritingOnesAreRefused) {
    struct Case {
        FaultCase command;
        int rc;
    };
    auto readOnlyVolume = [](MemoryStorageProvider& s) {
        s.Put("vol.img", Volume())->readOnly = true;
        s.Put("prog.tap", Tape());
    };
    const Case cases[] = {
        {{"ls", {"vol.img", "A"}, readOnlyVolume}, 0},
        {{"export", {"vol.img", "A:*", "-C", "out"}, readOnlyVolume}, 0},
        {{"guess", {"vol.img"}, readOnlyVolume}, 0},
        {{"import", {"vol.img", "prog.tap"}, readOnlyVolume}, 1},
        {{"erase", {"vol.img", "A:1", "--yes"}, readOnlyVolume}, 1},
    };
    for (const Case& c : cases) {
        const RunResult r = RunCommand(c.command, std::nullopt, true);
        EXPECT_EQ(r.rc, c.rc) << c.command.name << ": " << r.err;
        if (c.rc != 0) {
            // The open's own words name the file, as the system's do for a card.
            EXPECT_EQ(r.err, "zxft " + c.command.name +
                                 ": cannot write vol.img: Permission denied (Admin ?: Access to drive denied)\n")
                << c.command.name;
        }
    }
}

}  // namespace
}  // namespace zxft::cli
