// Every command that writes a file on the PC, stopped at each of its writes
// in turn: killed there (the process ends in the middle of the write, as
// under SIGKILL or a power cut, and nothing of it runs on), or failed there
// (the system refuses the write and the command goes on to its end). The
// final name never holds a partial file: it is absent, still the old file,
// or the whole new one. After a failure no temporary is left behind; after
// a kill the one left is hidden beside the final name, for no later run to
// take for an image.
#include <gtest/gtest.h>

#if !defined(_WIN32)

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "drives/RescueMap.h"
#include "platform/CompressedStorage.h"
#include "platform/ForwardingStorage.h"
#include "platform/headless/MemoryStorage.h"
#include "platform/posix/PosixStorage.h"
#include "tests/support/CliInProcess.h"
#include "tests/support/VolumeBuilder.h"
#include "common/Bytes.h"
#include "zonari/VolumeFormat.h"

namespace zxft {
namespace {

namespace fs = std::filesystem;

// The status of a child that was killed at its planned write, and what is
// added to the status of one that ended before it came to it.
constexpr int kKilled = 99;
constexpr int kNotReached = 50;

enum class Stop { Kill, Fail };

// The files a command writes, on the system's own files: the k-th call that
// writes (WriteAt, SetLength, Flush, Commit, counted over every file it
// opens) is where it stops.
struct StopPlan {
    long calls = 0;
    long stopAt = 0;  // 0: never
    Stop how = Stop::Kill;
    bool stopped = false;
};

class StoppingStorage : public Storage {
public:
    StoppingStorage(std::unique_ptr<Storage> inner, StopPlan& plan)
        : inner_(std::move(inner)), plan_(plan) {}
    IoResult ReadAt(uint64_t offset, void* buffer, std::size_t n) override {
        return inner_->ReadAt(offset, buffer, n);
    }
    IoResult WriteAt(uint64_t offset, const void* buffer, std::size_t n) override {
        if (!Here()) return inner_->WriteAt(offset, buffer, n);
        if (plan_.how == Stop::Fail) return IoResult::Refused(0, "Input/output error");
        // Killed half way through the write.
        (void)inner_->WriteAt(offset, buffer, n / 2);
        ::_exit(kKilled);
    }
    IoResult Size() override { return inner_->Size(); }
    IoResult Flush() override {
        if (!Here()) return inner_->Flush();
        if (plan_.how == Stop::Fail) return IoResult::Refused(0, "Input/output error");
        ::_exit(kKilled);
    }
    IoResult Commit() override {
        if (!Here()) return inner_->Commit();
        if (plan_.how == Stop::Fail) return IoResult::Refused(0, "Input/output error");
        ::_exit(kKilled);
    }
    LengthResult SetLength(uint64_t bytes) override {
        if (!Here()) return inner_->SetLength(bytes);
        if (plan_.how == Stop::Fail) return {LengthSet::Failed, "Input/output error"};
        ::_exit(kKilled);
    }

private:
    bool Here() {
        if (plan_.stopAt == 0 || ++plan_.calls != plan_.stopAt) return false;
        plan_.stopped = true;
        return true;
    }
    std::unique_ptr<Storage> inner_;
    StopPlan& plan_;
};

class StoppingProvider : public ForwardingStorageProvider {
public:
    StoppingProvider(StorageProvider& inner, StopPlan& plan) : ForwardingStorageProvider(inner), plan_(plan) {}
    OpenResult Open(const std::string& path, OpenMode mode) override {
        OpenResult r = inner_.Open(path, mode);
        if (!r || mode == OpenMode::Read) return r;
        return std::make_unique<StoppingStorage>(r.Take(), plan_);
    }

private:
    StopPlan& plan_;
};

struct KillCase {
    const char* name;
    std::vector<std::string> args;  // the command's words, run in the work folder
    std::string suffix = {};        // a compression this build may lack
    bool replaces = true;           // the files it makes may be there before
    // An input the command changes, put back before each run; and the file
    // of it that is dropped only once saved whole (ls ZONARI lists it until).
    std::string changes = {};
    std::string zonari = {}, dropped = {}, savedAs = {};
};

std::vector<uint8_t> Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& p, const std::vector<uint8_t>& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

bool IsTemporaryOf(const std::string& name, const std::string& of) {
    const std::string head = "." + of + ".zxft-";
    return name.rfind(head, 0) == 0 && name.size() > 5 && name.compare(name.size() - 5, 5, ".part") == 0;
}

// A 48K SNA whose stack (at 0xFF00) holds the PC 0x8000.
std::vector<uint8_t> Snapshot() {
    std::vector<uint8_t> sna(27 + 49152, 0x11);
    sna[23] = 0x00;
    sna[24] = 0xFF;
    sna[25] = 1;
    sna[26] = 7;
    sna[27 + 0xFF00 - 0x4000] = 0x00;
    sna[27 + 0xFF00 - 0x4000 + 1] = 0x80;
    return sna;
}

class PcFileKill : public ::testing::Test {
protected:
    void SetUp() override {
        // In memory where the system has it: every run flushes its files.
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        dir_ = base / ("zxft-kill-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::vector<uint8_t> drive(9000 * 512);
        for (std::size_t i = 0; i < drive.size(); ++i) drive[i] = static_cast<uint8_t>(i * 7 + i / 512);
        Write(dir_ / "drive.bin", drive);
        std::vector<uint8_t> prog(3000);
        for (std::size_t i = 0; i < prog.size(); ++i) prog[i] = static_cast<uint8_t>(i * 13);
        Write(dir_ / "Aprog.bin", prog);
        Write(dir_ / "snap.sna", Snapshot());
        // Zonari A of a volume with its second file laid over the first:
        // check --drop-bad-entries saves it, then drops it.
        test::VolumeBuilder b(test::Layout::Raw, 37 * 256);
        b.AddAllZonaris(1, 4);
        b.AddFile(0, "one", 3, std::vector<uint8_t>(3 * 512 - 10, 0x31));
        b.AddFile(0, "two", 3, std::vector<uint8_t>(2 * 512, 0x32));
        const uint64_t slot1 = 512 + 32;
        PutLe16(b.Logical(b.FirstSector(0) + slot1 / 512) + slot1 % 512 + cat_entry::FileStart, 6);
        b.CopyTable();
        Write(dir_ / "bad.raw", b.Bytes());
        for (const std::vector<std::string>& words :
             std::vector<std::vector<std::string>>{{"create", "vol.raw", "--chs", "20/8/32"},
                                                   {"init", "vol.raw", "--yes"},
                                                   {"import", "vol.raw", "Aprog.bin", "snap.sna"},
                                                   {"convert", "drive.bin", "src.hdf"}}) {
            const test::CliRun r = Run(words, {});
            ASSERT_EQ(r.rc, 0) << words[0] << ": " << r.err;
        }
        inputs_ = Names(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The command in a child process, stopped as plan says; its exit status,
    // or kKilled.
    int RunStopped(const std::vector<std::string>& words, StopPlan plan) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const test::CliRun r = Run(words, plan);
            ::_exit(plan_.stopped ? r.rc : kNotReached + r.rc);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    test::CliRun Run(const std::vector<std::string>& words, StopPlan plan) {
        const fs::path kept = fs::current_path();
        fs::current_path(dir_);
        PosixStorageProvider files;
        StoppingProvider stopping(files, plan);
        MemoryDriveProber drives;
        Services services{stopping, drives};
        test::CliRun r = test::RunCliInProcess(services, words);
        fs::current_path(kept);
        plan_ = plan;
        return r;
    }

    // How many writes the command makes when nothing stops it.
    long WritesOf(const std::vector<std::string>& words) {
        StopPlan count;
        count.stopAt = -1;
        const test::CliRun r = Run(words, count);
        EXPECT_EQ(r.rc, 0) << r.err;
        return plan_.calls;
    }

    void RemoveMade(const std::set<std::string>& keep) {
        for (const std::string& n : Names(dir_))
            if (!keep.count(n)) fs::remove_all(dir_ / n);
    }

    fs::path dir_;
    std::set<std::string> inputs_;
    StopPlan plan_;
};

// The map of a rescue stopped part way is a whole map or none, and every
// sector it counts as rescued holds the drive's bytes in the image.
void ExpectRescueSound(const fs::path& dir, const std::string& what) {
    if (!fs::exists(dir / "x.map")) return;
    const std::vector<uint8_t> text = Bytes(dir / "x.map");
    std::string why;
    const auto map = RescueMap::Parse(std::string(text.begin(), text.end()), why);
    ASSERT_TRUE(map) << what << ": the map does not read: " << why;
    ASSERT_TRUE(fs::exists(dir / "x.raw")) << what << ": a map without its image";
    const std::vector<uint8_t> drive = Bytes(dir / "drive.bin");
    const std::vector<uint8_t> image = Bytes(dir / "x.raw");
    ASSERT_EQ(image.size(), drive.size()) << what << ": the image is not whole";
    for (const RescueBlock& b : map->Blocks()) {
        if (b.status != RescueStatus::Rescued) continue;
        ASSERT_LE(b.End(), drive.size()) << what;
        EXPECT_TRUE(std::equal(drive.begin() + static_cast<long>(b.pos), drive.begin() + static_cast<long>(b.End()),
                               image.begin() + static_cast<long>(b.pos)))
            << what << ": bytes " << b.pos << " to " << b.End() << " are marked rescued but are not the drive's";
    }
}

// A rescue that ends well has read every sector into the image and says so.
void ExpectRescueComplete(const fs::path& dir, const std::string& what) {
    ASSERT_TRUE(fs::exists(dir / "x.map")) << what << ": a rescue that ended well left no map";
    const std::vector<uint8_t> text = Bytes(dir / "x.map");
    std::string why;
    const auto map = RescueMap::Parse(std::string(text.begin(), text.end()), why);
    ASSERT_TRUE(map) << what << ": " << why;
    EXPECT_EQ(map->BytesOf(RescueStatus::Rescued, 0, map->End()), fs::file_size(dir / "drive.bin"))
        << what << ": a rescue that ended well did not rescue every byte";
    EXPECT_EQ(Bytes(dir / "x.raw"), Bytes(dir / "drive.bin")) << what;
}

TEST_F(PcFileKill, NoFinalNameHoldsAPartialFileAtAnyWrite) {
    const std::vector<KillCase> cases = {
        {"export tap", {"export", "vol.raw", "A:0", "-C", "out", "--overwrite"}},
        {"export z80", {"export", "vol.raw", "S:0", "-C", "out", "--overwrite"}},
        {"export bin", {"export", "vol.raw", "*", "--bin", "-C", "out", "--overwrite"}},
        {"read raw", {"read", "drive.bin", "r.raw", "--yes"}},
        {"read hdf", {"read", "drive.bin", "r.hdf", "--format", "hdf", "--chs", "225/2/20", "--yes"}},
        {"read hdf256", {"read", "drive.bin", "r.hdf", "--format", "hdf256", "--chs", "225/2/20", "--yes"}},
        {"convert hdf to raw", {"convert", "src.hdf", "c.raw", "--yes"}},
        {"convert raw to hdf", {"convert", "drive.bin", "c.hdf", "--yes"}},
        {"create hdf", {"create", "z.hdf", "--chs", "225/2/20", "--yes"}},
        {"create raw", {"create", "z.raw", "--chs", "225/2/20", "--yes"}},
        {"read gz", {"read", "drive.bin", "r.raw.gz", "--yes"}, ".gz"},
        {"read xz", {"read", "drive.bin", "r.raw.xz", "--yes"}, ".xz"},
        {"convert zst", {"convert", "src.hdf", "c.raw.zst", "--yes"}, ".zst"},
        {"rescue", {"read", "drive.bin", "x.raw", "--rescue", "x.map"}, {}, false},
        {"check --drop-bad-entries",
         {"check", "bad.raw", "--repair", "--yes", "--drop-bad-entries", "-C", "saved"},
         {}, false, "bad.raw", "A", "two", "saved/two.tap"},
    };
    std::vector<uint8_t> changed;
    for (const KillCase& c : cases) {
        if (!c.suffix.empty() && !CompressionBuiltIn(c.suffix)) continue;
        RemoveMade(inputs_);
        if (!c.changes.empty()) changed = Bytes(dir_ / c.changes);
        const long writes = WritesOf(c.args);
        ASSERT_GT(writes, 0) << c.name;
        // What the command makes, whole: the names it adds to the folder
        // (in out/ for an export).
        std::map<fs::path, std::vector<uint8_t>> whole;
        for (const auto& e : fs::recursive_directory_iterator(dir_))
            if (e.is_regular_file() && !inputs_.count(fs::relative(e.path(), dir_).string()))
                whole[fs::relative(e.path(), dir_)] = Bytes(e.path());
        ASSERT_FALSE(whole.empty()) << c.name;
        if (!c.changes.empty()) {
            ASSERT_TRUE(whole.count(c.savedAs)) << c.name << ": nothing saved";
        }
        for (const Stop how : {Stop::Kill, Stop::Fail}) {
            for (const bool old : {false, true}) {
                if (old && !c.replaces) continue;
                // Over an old file a command may write a little less or more.
                for (long k = 1;; ++k) {
                    ASSERT_LT(k, 4 * writes + 16) << c.name << ": the writes do not end";
                    const std::string what = std::string(c.name) + (how == Stop::Kill ? ", killed" : ", failed") +
                                             " at write " + std::to_string(k) + " (of " + std::to_string(writes) +
                                             " without an old file)" + (old ? ", over an old file" : "");
                    RemoveMade(inputs_);
                    if (!c.changes.empty()) Write(dir_ / c.changes, changed);
                    // The old file is the one an earlier run made: the same
                    // again for a compressed image, whose old header is read.
                    const std::vector<uint8_t> oldBytes = {'o', 'l', 'd'};
                    if (old)
                        for (const auto& [name, bytes] : whole) {
                            fs::create_directories((dir_ / name).parent_path());
                            Write(dir_ / name, c.suffix.empty() ? oldBytes : bytes);
                        }
                    StopPlan plan;
                    plan.stopAt = k;
                    plan.how = how;
                    const int rc = RunStopped(c.args, plan);
                    const bool rescue = std::string(c.name) == "rescue";
                    // Past its last write the command runs to its end as
                    // without a plan, and makes every file whole.
                    if (rc >= kNotReached && rc < kKilled) {
                        EXPECT_EQ(rc, kNotReached) << what << ": ended with exit " << rc - kNotReached;
                        for (const auto& [name, bytes] : whole) {
                            if (!rescue) {
                                EXPECT_EQ(Bytes(dir_ / name), bytes) << what << ": " << name;
                            }
                        }
                        if (rescue) ExpectRescueComplete(dir_, what);
                        break;
                    }
                    bool allWhole = true;
                    for (const auto& [name, bytes] : whole) {
                        if (!fs::exists(dir_ / name)) {
                            allWhole = false;
                            continue;
                        }
                        const std::vector<uint8_t> now = Bytes(dir_ / name);
                        allWhole = allWhole && now == bytes;
                        // The rescue's image is made whole, then filled in
                        // place: its map says what of it is the drive's.
                        if (rescue) continue;
                        EXPECT_TRUE(now == bytes || (old && now == oldBytes))
                            << what << ": " << name << " holds " << now.size() << " bytes, neither the old file nor the whole new one ("
                            << bytes.size() << " bytes)";
                    }
                    if (how == Stop::Kill) {
                        EXPECT_EQ(rc, kKilled) << what;
                    } else if (!rescue && !allWhole) {
                        // A write the system refused may be made good (zeros
                        // written where a file could not be lengthened): the
                        // command ends well only with every file whole.
                        EXPECT_EQ(rc, 1) << what << ": a failed write must fail the command";
                    } else if (rescue && rc == 0) {
                        ExpectRescueComplete(dir_, what);
                    }
                    if (rescue) ExpectRescueSound(dir_, what);
                    if (!c.dropped.empty() && !(fs::exists(dir_ / c.savedAs) && Bytes(dir_ / c.savedAs) == whole[c.savedAs])) {
                        const test::CliRun ls = Run({"ls", c.changes, c.zonari}, {});
                        EXPECT_NE(ls.out.find(c.dropped), std::string::npos)
                            << what << ": " << c.dropped << " was dropped, but not saved whole:\n" << ls.out << ls.err;
                    }
                    // Whatever else is in the folders now is a temporary,
                    // left only by a kill, and hidden beside its file.
                    for (const auto& e : fs::recursive_directory_iterator(dir_)) {
                        const fs::path rel = fs::relative(e.path(), dir_);
                        if (e.is_directory() || inputs_.count(rel.string()) || whole.count(rel)) continue;
                        const bool temporary = std::any_of(whole.begin(), whole.end(), [&](const auto& w) {
                            return w.first.parent_path() == rel.parent_path() &&
                                   IsTemporaryOf(rel.filename().string(), w.first.filename().string());
                        });
                        EXPECT_TRUE(temporary) << what << ": " << rel << " is left";
                        if (how == Stop::Fail) {
                            EXPECT_FALSE(temporary) << what << ": the temporary " << rel << " is left";
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace zxft

#endif
