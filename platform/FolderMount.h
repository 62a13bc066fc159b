// A folder of the system's tree served by the program: the system asks for
// entries, bytes and changes by path, and a MountedFolder answers them. The
// answers are the front end's; the glue to the system's filesystem in user
// space (FUSE on Linux) is the seam's implementation. A build without it
// mounts nothing and says so.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zxft {

// What became of one request, which the glue turns into the system's error.
enum class MountAnswer {
    Ok,
    NotFound,      // ENOENT
    NotPermitted,  // EPERM: a change the folder never makes
    ReadOnly,      // EROFS: a change to a folder mounted read-only
    Failed,        // EIO
    NoSpace,       // ENOSPC
    NoAttribute,   // ENODATA
};

struct MountEntry {
    std::string name;        // within its folder
    bool folder = false;
    uint64_t size = 0;
    bool writable = false;   // a folder that takes new files, a file still being written
};

struct MountSpace {
    uint32_t blockSize = 512;
    uint64_t blocks = 0;
    uint64_t freeBlocks = 0;
    uint64_t files = 0;
};

// Paths are relative to the mounted folder, '/'-separated, without a
// leading '/': "" is the root, "A/ROCKET.tap" a file in folder A.
class MountedFolder {
public:
    virtual ~MountedFolder() = default;
    virtual MountAnswer Look(const std::string& path, MountEntry& out) = 0;
    virtual MountAnswer List(const std::string& folder, std::vector<MountEntry>& out) = 0;
    // got: the bytes put into dst, fewer only at the file's end.
    virtual MountAnswer Read(const std::string& path, uint64_t offset, uint8_t* dst, std::size_t n,
                             std::size_t& got) = 0;
    virtual MountAnswer Attribute(const std::string& path, const std::string& name,
                                  std::string& value) = 0;
    virtual MountAnswer AttributeNames(const std::string& path, std::vector<std::string>& names) = 0;
    virtual MountSpace Space() = 0;
    // Whether a new file may be written at path; its bytes are held by the
    // glue until it is closed, and then given to Store.
    virtual MountAnswer MayCreate(const std::string& path) = 0;
    virtual MountAnswer Store(const std::string& path, const std::vector<uint8_t>& bytes) = 0;
    virtual MountAnswer Remove(const std::string& path) = 0;
    // Every change put on the medium: the folder is being unmounted.
    virtual void Flush() = 0;
};

struct MountRequest {
    std::string folder;        // where the system shows it
    std::string source;        // the image or drive, as the system's mount table names it
    bool foreground = false;   // stay attached to the terminal instead of returning once mounted
    bool writable = false;   // entries are shown as the source's: their times are its
};

struct MountRun {
    bool served = false;       // mounted, served and unmounted
    std::string error;         // why not, in the system's or the library's words
};

// Whether this build can mount a folder at all.
bool FolderMountBuiltIn();

// Mounts at request.folder and serves it from folder until it is unmounted
// (fusermount3 -u, umount), one request at a time. In the background the
// caller's process returns from here only in the served child: the one
// that called it ends once the folder is mounted.
MountRun ServeFolder(MountedFolder& folder, const MountRequest& request);

}  // namespace zxft
