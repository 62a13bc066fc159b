// What a command holds on its image or drive for its whole run, and what
// kind of thing a path names. Two programs writing one card at once lose
// files, and a write onto a disk the system has mounted corrupts both: the
// claim is where both are refused, before anything is written.
#pragma once
#include <string>

namespace zxft {

enum class TargetKind { Missing, File, BlockDevice, Directory, CharacterDevice, Fifo, Socket, Other };

// Only files and block devices (on Windows: files and physical drives)
// hold sectors.
inline bool HoldsSectors(TargetKind k) {
    return k == TargetKind::File || k == TargetKind::BlockDevice;
}

// "a directory", "a character device", ... for the refusal text.
inline const char* TargetKindName(TargetKind k) {
    switch (k) {
        case TargetKind::Missing: return "missing";
        case TargetKind::File: return "a file";
        case TargetKind::BlockDevice: return "a block device";
        case TargetKind::Directory: return "a directory";
        case TargetKind::CharacterDevice: return "a character device";
        case TargetKind::Fifo: return "a FIFO";
        case TargetKind::Socket: return "a socket";
        case TargetKind::Other: return "neither a file nor a drive";
    }
    return "neither a file nor a drive";
}

// Reading takes a shared lock, writing an exclusive one; a write to a
// device also needs the disk to itself (no mounted volume, no other holder).
enum class ClaimMode { Read, Write };

enum class ClaimRefusal {
    None,
    InUse,          // another program holds a lock on it
    Busy,           // a device held by the system: mounted, or opened exclusively
    VolumeLocked,   // a volume of the disk could not be locked and dismounted
    Failed,         // the lock could not be taken at all
};

// A loop device and the file behind it are one medium under two names:
// writing either while the other is held loses what the other wrote. The
// claim of one also takes the other, and a refusal may come from there.
enum class ClaimThrough {
    Itself,
    BackingFile,   // the file the loop device (or its partition) reads and writes
    LoopDevice,    // a loop device the file backs
};

struct ClaimResult {
    ClaimRefusal refusal = ClaimRefusal::None;
    std::string detail;   // the system's own words, where it gave any
    ClaimThrough through = ClaimThrough::Itself;
    std::string throughPath;  // the backing file or the loop device, when not Itself
};

// Held for as long as the command runs; released when destroyed.
class TargetClaim {
public:
    virtual ~TargetClaim() = default;
};

}  // namespace zxft
