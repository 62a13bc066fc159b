// The storage seam: everything the core knows of a file or a device.
// Four calls, each answering with an IoResult in the manner of a small
// disk-I/O layer's result codes: the bytes moved and whether the call did
// all it was asked, met the end of the medium, or failed (with the
// operating system's own words for why), and a hint that answers nothing
// (ReadSoon). Implementations live in
// platform/posix, platform/win32 and (for tests) platform/headless.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/TargetClaim.h"

namespace zxft {

enum class IoStatus : uint8_t {
    Done,         // every byte asked for moved (for Size: the length is known)
    EndOfMedium,  // the medium ended first; bytes tells how far it went
    Failed,       // the system refused; cause says why
};

struct IoResult {
    uint64_t bytes = 0;       // bytes moved; for Size the length of the medium
    IoStatus status = IoStatus::Done;
    std::string cause;        // the system's text when Failed ("No space left on device")

    bool Ok() const { return status == IoStatus::Done; }
    bool Failed() const { return status == IoStatus::Failed; }

    static IoResult Moved(uint64_t bytes) { return {bytes, IoStatus::Done, {}}; }
    static IoResult Ended(uint64_t bytes) { return {bytes, IoStatus::EndOfMedium, {}}; }
    static IoResult Refused(uint64_t bytes, std::string why) {
        return {bytes, IoStatus::Failed, std::move(why)};
    }
};

// The words for the cause of a result that did not do all it was asked:
// the system's own text, or what stopping at the end means for a write.
inline std::string CauseOf(const IoResult& r) {
    if (!r.cause.empty()) return r.cause;
    return r.status == IoStatus::EndOfMedium ? "end of medium" : "";
}

enum class LengthSet {
    Done,          // the file has the length; what was added reads as zeros
    NoRoom,        // the disk has not that much room left (or the file may not be that big)
    NotSupported,  // the medium cannot be lengthened so (a device, a pipe)
    Failed,        // the system refused for another reason ("Input/output error")
};

// What SetLength did, and for NoRoom and Failed the system's words for why
// where it gave any: an EIO is not to be told as a full disk.
struct LengthResult {
    LengthSet status = LengthSet::Done;
    std::string cause;
    LengthResult(LengthSet s = LengthSet::Done, std::string why = {})
        : status(s), cause(std::move(why)) {}
};

class Storage {
public:
    virtual ~Storage() = default;
    // Reads up to n bytes at a 64-bit byte offset. Done only when all n came.
    virtual IoResult ReadAt(uint64_t offset, void* buffer, std::size_t n) = 0;
    // Writes n bytes at a 64-bit byte offset. Done only when all n went.
    virtual IoResult WriteAt(uint64_t offset, const void* buffer, std::size_t n) = 0;
    // Length in bytes in .bytes (for a block device: what the kernel reports).
    virtual IoResult Size() = 0;
    // Pushes buffered writes to the medium.
    virtual IoResult Flush() { return {}; }
    // The caller reads in runs that it names ahead, and from its first
    // such word on reads nothing it did not name: the medium may fetch
    // these bytes while the caller is busy with earlier ones, and stops
    // guessing what comes next (a guess reads on past the end of each run).
    // Only a hint: the reads themselves answer as ever, and a storage
    // that can do neither ignores it.
    virtual void ReadSoon(uint64_t offset, uint64_t length) {
        (void)offset;
        (void)length;
    }
    // A file opened by Create is whole or absent: its bytes stay under a
    // temporary name beside it until Commit flushes them and puts them
    // under its own name, replacing what was there; closed without a
    // Commit, the temporary is removed and the name keeps what it held.
    // For any other storage Commit is a Flush.
    virtual IoResult Commit() { return Flush(); }
    // Makes a file bytes long. Where the filesystem allows, the added part
    // takes no room (a sparse file); where it cannot, the free room is
    // checked first.
    virtual LengthResult SetLength(uint64_t bytes) {
        (void)bytes;
        return LengthSet::NotSupported;
    }
};

enum class OpenMode {
    Read,          // existing file or device, reading only
    ReadWrite,     // existing file or device, reading and writing, shared
    Write,         // existing file or device, writing only (drives)
    Create,        // new file, in place of an existing one once committed
};

// What tells two paths of one file apart from two files: the device and
// the file's number on it (inode; on Windows the volume serial and file
// index), whatever the spelling of the path.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t file = 0;
    bool operator==(const FileIdentity&) const = default;
};

// What an open gives: the storage, or the system's words for why the path
// cannot be had so ("Is a directory", "Permission denied"). The cause
// belongs to this one call, so a later open never shows an older failure.
class OpenResult {
public:
    template <class S>
    OpenResult(std::unique_ptr<S> storage) : storage_(std::move(storage)) {}
    static OpenResult Refused(std::string cause) {
        OpenResult r{std::unique_ptr<Storage>{}};
        r.cause_ = std::move(cause);
        return r;
    }

    explicit operator bool() const { return storage_ != nullptr; }
    Storage& operator*() const { return *storage_; }
    Storage* operator->() const { return storage_.get(); }
    // Hands the storage on; the result holds none after it.
    std::unique_ptr<Storage> Take() { return std::move(storage_); }
    // Empty while the storage is held; when refused, empty only where the
    // system gave no words.
    const std::string& Cause() const { return cause_; }

private:
    std::unique_ptr<Storage> storage_;
    std::string cause_;
};

class StorageProvider {
public:
    virtual ~StorageProvider() = default;
    virtual OpenResult Open(const std::string& path, OpenMode mode) = 0;
    // What path names (symbolic links followed).
    virtual TargetKind KindOf(const std::string& path) {
        (void)path;
        return TargetKind::File;
    }
    // The folder's full name as the system gives it ("" is the current
    // folder), for telling the user where files went.
    virtual std::string FolderName(const std::string& folder) {
        return folder.empty() ? std::string(".") : folder;
    }
    // The lock a command holds on path for its run: shared for reading,
    // exclusive for writing, and for writing a device also the disk to
    // itself unless sharedDevice. Without wait a lock held elsewhere is
    // refused at once. nullptr, with why filled in, when refused.
    virtual std::unique_ptr<TargetClaim> Claim(const std::string& path, ClaimMode mode, bool wait,
                                               bool sharedDevice, ClaimResult& why) {
        (void)path, (void)mode, (void)wait, (void)sharedDevice, (void)why;
        return std::make_unique<TargetClaim>();
    }
    // Makes the folder and the folders above it that are missing (export -C);
    // Failed with the system's words when it cannot be made. A provider
    // without folders has nothing to make.
    virtual IoResult MakeFolders(const std::string& folder) {
        (void)folder;
        return {};
    }
    // The identity of the file at path; nothing when there is none (or the
    // system cannot tell).
    virtual std::optional<FileIdentity> Identify(const std::string& path) {
        (void)path;
        return std::nullopt;
    }
    // The identity of the file a device stands on (a loop device's backing
    // file, also for a partition of one); nothing for any other path.
    virtual std::optional<FileIdentity> BackingIdentity(const std::string& path) {
        (void)path;
        return std::nullopt;
    }
    // The names of what a folder holds (not "." and ".."), in no order
    // (import -r); Failed with the system's words when it cannot be read.
    // A provider without folders lists none.
    virtual IoResult ListFolder(const std::string& folder, std::vector<std::string>& names) {
        (void)folder;
        names.clear();
        return IoResult::Refused(0, "Not a directory");
    }
};

// Whether two paths name one existing file, or one stands on the other (a
// loop device and its backing file, two loop devices over one file):
// writing either destroys what the other reads.
inline bool SameFile(StorageProvider& p, const std::string& a, const std::string& b) {
    const auto ia = p.Identify(a);
    const auto ib = p.Identify(b);
    if (ia && ia == ib) return true;
    const auto ba = p.BackingIdentity(a);
    const auto bb = p.BackingIdentity(b);
    return (ba && (ba == ib || ba == bb)) || (bb && bb == ia);
}

}  // namespace zxft
