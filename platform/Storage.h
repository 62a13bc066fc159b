// The storage seam: everything the core knows of a file or a device.
// Four calls, every one saying how much it did, in the manner of a
// small disk-I/O layer. Implementations live in platform/posix,
// platform/win32 and (for tests) platform/headless.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/TargetClaim.h"

namespace zxft {

class Storage {
public:
    virtual ~Storage() = default;
    // Reads up to n bytes at a 64-bit byte offset; returns the bytes moved.
    // Fewer than n means the end of the medium or a failure.
    virtual std::size_t ReadAt(uint64_t offset, void* buffer, std::size_t n) = 0;
    // Writes n bytes at a 64-bit byte offset; returns the bytes accepted.
    virtual std::size_t WriteAt(uint64_t offset, const void* buffer, std::size_t n) = 0;
    // Length in bytes (for a block device: what the kernel reports).
    virtual bool Size(uint64_t& bytes) = 0;
    // Pushes buffered writes to the medium; false when that failed.
    virtual bool Flush() { return true; }
};

enum class OpenMode {
    Read,          // existing file or device, reading only
    ReadWrite,     // existing file or device, reading and writing, shared
    Write,         // existing file or device, writing only (drives)
    Create,        // new file, an existing one is truncated
};

class StorageProvider {
public:
    virtual ~StorageProvider() = default;
    // nullptr when the path cannot be opened that way.
    virtual std::unique_ptr<Storage> Open(const std::string& path, OpenMode mode) = 0;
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
};

}  // namespace zxft
