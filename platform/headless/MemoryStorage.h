// Files and drives in memory, for tests. A fault plan makes the k-th call
// to the storage (counted across every open file) fail or come short, so
// every failure path can be walked without a failing disk.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DriveProbe.h"
#include "platform/Storage.h"

namespace zxft {

// A place on one medium that cannot be read or written, whatever the call
// number: a call that touches it moves only the bytes before it, or nothing
// at all (wholeCall), as a Windows drive fails a whole request over one bad
// sector.
struct BadPlace {
    std::string path;
    uint64_t from = 0;
    uint64_t to = UINT64_MAX;  // one past the last bad byte
    bool reads = true;
    bool writes = true;
    bool wholeCall = false;
    // A flaky place: it fails this many calls that touch it, then reads and
    // writes as a good one (negative: it never heals).
    int failsLeft = -1;
};

struct FaultPlan {
    long calls = 0;                 // ReadAt and WriteAt calls so far
    std::optional<long> failAt;     // this call moves nothing, and every later one too
    std::optional<long> shortAt;    // this call moves half of what it is asked
    bool sticky = true;             // after failAt, all later calls fail as well
    bool failed = false;
    bool hit = false;               // the failing or short call has happened
    long writesAfterFault = 0;      // WriteAt calls made after that call
    std::string hitPath;            // the file the failing or short call was made on
    bool hitRead = false;           // that call was a ReadAt (or a Size)
    bool sizes = false;             // Size calls are counted and fail as well
    std::vector<std::string> failedPaths;  // every file a call failed on, first first
    std::string cause = "Input/output error";  // what the failing call says
    std::vector<BadPlace> bad;      // places that fail by where they are
};

// One call that reached a file, kept in order while journaling is on, so a
// test can rebuild the file as it stood after any write (a crash there) and
// see which sectors an operation read and wrote.
struct StorageRecord {
    enum class Kind { Read, Write, Flush };
    Kind kind = Kind::Write;
    std::string path;
    uint64_t offset = 0;
    std::size_t length = 0;        // bytes moved
    std::vector<uint8_t> bytes;    // a write's bytes as the file took them
};

class MemoryStorageProvider : public StorageProvider {
public:
    struct File {
        std::vector<uint8_t> bytes;
        bool readOnly = false;
        bool fixedSize = false;     // a drive: writes past its end are refused
    };

    OpenResult Open(const std::string& path, OpenMode mode) override;
    // A path put here is File (BlockDevice when fixedSize); kinds overrides.
    TargetKind KindOf(const std::string& path) override;
    std::string FolderName(const std::string& folder) override {
        return folder.empty() ? currentFolder : folder;
    }
    std::string currentFolder = ".";
    // Locks as flock takes them, one per claim: shared ones together, an
    // exclusive one alone; refuseClaim scripts a refusal for a path.
    std::unique_ptr<TargetClaim> Claim(const std::string& path, ClaimMode mode, bool wait,
                                       bool sharedDevice, ClaimResult& why) override;
    std::optional<FileIdentity> Identify(const std::string& path) override;

    // Files the test sets up or reads back.
    std::shared_ptr<File> Put(const std::string& path, std::vector<uint8_t> bytes,
                              bool fixedSize = false);
    std::shared_ptr<File> Get(const std::string& path) const;
    bool Exists(const std::string& path) const { return files_.count(path) != 0; }
    void Remove(const std::string& path) { files_.erase(path); }
    // Puts f under path, as a rename does (a committed new file).
    void Install(const std::string& path, std::shared_ptr<File> f) { files_[path] = std::move(f); }
    // The name a new file has until it is committed.
    static std::string TemporaryName(const std::string& path) { return path + ".part"; }
    // A second name for an existing file, as a link or another spelling is.
    void Alias(const std::string& path, const std::string& existing);

    FaultPlan faults;
    std::vector<std::string> opened;   // every path opened, in order
    bool refuseCreate = false;         // Create fails for every path
    // On, Create holds the new file under TemporaryName until Commit, as
    // the systems' providers do; off, the file takes its name at once, so
    // that a test can look at what a cut transfer had written.
    bool createsWhole = false;
    std::map<std::string, TargetKind> kinds;
    std::map<std::string, ClaimRefusal> refuseClaim;
    struct ClaimMade {
        std::string path;
        ClaimMode mode;
        bool sharedDevice;
    };
    std::vector<ClaimMade> claims;     // every claim granted, in order
    // Locks now held on path: shared count, or -1 for an exclusive one.
    int HeldLocks(const std::string& path) const;
    bool journaling = false;           // record every read, write and flush in journal
    std::vector<StorageRecord> journal;
    // Bytes the files may still grow by in all (a nearly full file system);
    // none: no limit.
    std::optional<uint64_t> roomLeft;
    // Whether SetLength lengthens files (as a sparse file, within roomLeft).
    bool lengthens = false;

private:
    std::map<std::string, std::shared_ptr<File>> files_;
    std::shared_ptr<std::map<std::string, int>> locks_ = std::make_shared<std::map<std::string, int>>();
};

// Drives 0 to 9 as the test sets them; unanswered unless given.
class MemoryDriveProber : public DriveProber {
public:
    DriveAnswer answers[10];
    DriveAnswer Probe(int drive) override {
        return drive >= 0 && drive < 10 ? answers[drive] : DriveAnswer{};
    }
    std::string DevicePath(int, const std::string& drivePath) override { return drivePath; }
};

}  // namespace zxft
