// The storage seam: everything the core knows of a file or a device.
// Four calls, every one saying how much it did, in the manner of a
// small disk-I/O layer. Implementations live in platform/posix,
// platform/win32 and (for tests) platform/headless.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zxft {

enum class LengthSet {
    Done,          // the file has the length; what was added reads as zeros
    NoRoom,        // the disk has not that much room left (or the file may not be that big)
    NotSupported,  // the medium cannot be lengthened so (a device, a pipe)
};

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
    // Makes a file bytes long. Where the filesystem allows, the added part
    // takes no room (a sparse file); where it cannot, the free room is
    // checked first.
    virtual LengthSet SetLength(uint64_t bytes) {
        (void)bytes;
        return LengthSet::NotSupported;
    }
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
};

}  // namespace zxft
