#include "platform/posix/PosixStorage.h"
#include "platform/UnnamedFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#include <linux/fs.h>
#include <linux/loop.h>
#include <sys/sysmacros.h>
#elif defined(__APPLE__)
#include <sys/disk.h>
#endif

namespace zxft {

namespace {

// The system's words for errno, as strerror gives them.
std::string ErrnoText(int e) { return std::strerror(e); }

// Repeats a pread or pwrite (step, given the bytes done so far) until n
// bytes have moved: a call may move fewer, or be interrupted by a signal
// before it moved any; none moved means the medium ended.
template <class Step>
IoResult Whole(std::size_t n, Step step) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t r = step(done);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return IoResult::Refused(done, ErrnoText(errno));
        if (r == 0) return IoResult::Ended(done);
        done += static_cast<std::size_t>(r);
    }
    return IoResult::Moved(done);
}

class PosixStorage : public Storage {
public:
    explicit PosixStorage(int fd) : fd_(fd) {}
    // A new file written under temporary until Commit renames it to path.
    PosixStorage(int fd, std::string temporary, std::string path)
        : fd_(fd), temporary_(std::move(temporary)), path_(std::move(path)) {}
    ~PosixStorage() override {
        ::close(fd_);
        if (!temporary_.empty()) ::unlink(temporary_.c_str());
    }

    IoResult Commit() override {
        const IoResult flushed = Flush();
        if (!flushed.Ok() || temporary_.empty()) return flushed;
        if (::rename(temporary_.c_str(), path_.c_str()) != 0) return IoResult::Refused(0, ErrnoText(errno));
        temporary_.clear();
        // The new name is an entry of the folder: it too must reach the disk.
        const std::string folder = FolderOf(path_);
        const int dir = ::open(folder.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return {};
    }

    // Writes onto a block device bypass the page cache where the device
    // takes it (O_DIRECT): a card is then written at the speed dd
    // oflag=direct gets, instead of the cache filling first and draining at
    // the flush. blockSize: the device's logical sector, to which every
    // buffer, offset and length must then be aligned.
    void WriteDirect(uint32_t blockSize) {
#if defined(O_DIRECT)
        const int flags = ::fcntl(fd_, F_GETFL);
        if (blockSize == 0 || flags < 0 || ::fcntl(fd_, F_SETFL, flags | O_DIRECT) != 0) return;
        directBlock_ = blockSize;
#else
        (void)blockSize;
#endif
    }

    IoResult ReadAt(uint64_t offset, void* buffer, std::size_t n) override {
        auto* p = static_cast<char*>(buffer);
        if (stream_) {
            // A FIFO is read forward only, from where the last read ended.
            if (offset != streamAt_) return IoResult::Refused(0, ErrnoText(ESPIPE));
            const IoResult r = Whole(n, [&](std::size_t done) { return ::read(fd_, p + done, n - done); });
            streamAt_ += r.bytes;
            return r;
        }
        return Whole(n, [&](std::size_t done) {
            return ::pread(fd_, p + done, n - done, static_cast<off_t>(offset + done));
        });
    }

    // A FIFO: read as a stream.
    void Stream() { stream_ = true; }

    IoResult WriteAt(uint64_t offset, const void* buffer, std::size_t n) override {
        const auto* p = static_cast<const char*>(buffer);
        // A write direct I/O cannot take (not on the device's sectors, or
        // from memory not aligned to them) goes through the cache, as does
        // everything after a device that refused direct I/O.
        if (directBlock_ != 0 && (offset % directBlock_ != 0 || n % directBlock_ != 0 ||
                                  reinterpret_cast<uintptr_t>(p) % directBlock_ != 0))
            Buffered();
        IoResult r = Whole(n, [&](std::size_t done) {
            return ::pwrite(fd_, p + done, n - done, static_cast<off_t>(offset + done));
        });
        if (directBlock_ != 0 && r.Failed() && r.bytes == 0 && errno == EINVAL) {
            Buffered();
            r = Whole(n, [&](std::size_t done) {
                return ::pwrite(fd_, p + done, n - done, static_cast<off_t>(offset + done));
            });
        }
        return r;
    }

    void ReadSoon(uint64_t offset, uint64_t length) override {
#if defined(POSIX_FADV_WILLNEED)
        // The system's read-ahead is off for this descriptor from now on:
        // the caller names what it will read.
        if (!namedReads_) (void)::posix_fadvise(fd_, 0, 0, POSIX_FADV_RANDOM);
        namedReads_ = true;
        if (offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max()) ||
            length > static_cast<uint64_t>(std::numeric_limits<off_t>::max()) - offset)
            return;
        (void)::posix_fadvise(fd_, static_cast<off_t>(offset), static_cast<off_t>(length),
                              POSIX_FADV_WILLNEED);
#else
        (void)offset;
        (void)length;
#endif
    }

    IoResult Size() override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return IoResult::Refused(0, ErrnoText(errno));
        if (S_ISBLK(st.st_mode)) {
#if defined(__linux__)
            uint64_t size = 0;
            if (::ioctl(fd_, BLKGETSIZE64, &size) != 0) return IoResult::Refused(0, ErrnoText(errno));
            return IoResult::Moved(size);
#elif defined(__APPLE__)
            uint32_t blockSize = 0;
            uint64_t blocks = 0;
            if (::ioctl(fd_, DKIOCGETBLOCKSIZE, &blockSize) != 0 ||
                ::ioctl(fd_, DKIOCGETBLOCKCOUNT, &blocks) != 0)
                return IoResult::Refused(0, ErrnoText(errno));
            return IoResult::Moved(blocks * blockSize);
#else
            return IoResult::Refused(0, "the length of this device cannot be asked");
#endif
        }
        return IoResult::Moved(static_cast<uint64_t>(st.st_size));
    }

    // A descriptor that cannot be synchronised (a terminal, a pipe) has
    // nothing buffered to push.
    IoResult Flush() override {
        if (::fsync(fd_) == 0 || errno == EINVAL) return {};
        return IoResult::Refused(0, ErrnoText(errno));
    }

    // ftruncate leaves a hole where the filesystem can (ext4, xfs, btrfs,
    // tmpfs, APFS); where it cannot (FAT), it allocates the room and fails
    // when there is not enough.
    LengthResult SetLength(uint64_t bytes) override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return LengthSet::NotSupported;
        if (bytes > static_cast<uint64_t>(std::numeric_limits<off_t>::max()))
            return {LengthSet::NoRoom, ErrnoText(EFBIG)};
        while (::ftruncate(fd_, static_cast<off_t>(bytes)) != 0) {
            const int e = errno;
            if (e == EINTR) continue;
            if (e == EINVAL || e == EPERM) return LengthSet::NotSupported;
            if (e == ENOSPC || e == EFBIG || e == EDQUOT) return {LengthSet::NoRoom, ErrnoText(e)};
            return {LengthSet::Failed, ErrnoText(e)};
        }
        return LengthSet::Done;
    }

private:
    static std::string FolderOf(const std::string& path) {
        const auto slash = path.find_last_of('/');
        if (slash == std::string::npos) return ".";
        return slash == 0 ? "/" : path.substr(0, slash);
    }
    void Buffered() {
#if defined(O_DIRECT)
        const int flags = ::fcntl(fd_, F_GETFL);
        if (flags >= 0) (void)::fcntl(fd_, F_SETFL, flags & ~O_DIRECT);
#endif
        directBlock_ = 0;
    }
    int fd_;
    std::string temporary_, path_;  // a new file's temporary and its name, until Commit
    uint32_t directBlock_ = 0;  // writes are direct, aligned to this; 0: through the cache
    bool stream_ = false;       // a FIFO, read forward from streamAt_
    uint64_t streamAt_ = 0;
    bool namedReads_ = false;   // ReadSoon was called: the system guesses no reads ahead
};

// The temporary name of a new file: beside it, so that the rename stays
// within one filesystem, hidden, and with the process's number so that two
// runs never share one.
std::string TemporaryFor(const std::string& path, int attempt) {
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + ".zxft-" + std::to_string(::getpid()) + "-" +
           std::to_string(attempt) + ".part";
}

// Only a regular file (or a name not yet taken) gets a temporary: a device,
// a FIFO or /dev/null named as the file to make is written as it is.
bool MadeUnderTemporary(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

// The locks of one claim: the target's, and those of its other names (a
// loop device's backing file, the loop devices a file backs), released
// together when the command ends.
class PosixClaim : public TargetClaim {
public:
    ~PosixClaim() override {
        for (int fd : fds_) ::close(fd);  // each lock goes with its descriptor
    }
    void Hold(int fd) { fds_.push_back(fd); }

private:
    std::vector<int> fds_;
};

// Opens path and takes its flock: shared for reading, exclusive for
// writing; exclusiveOpen also asks the kernel for the device to itself
// (Linux: O_EXCL on a block device, EBUSY while it is mounted or held).
// -1, with why filled in, when refused.
int LockOne(const std::string& path, bool writing, bool wait, bool exclusiveOpen, ClaimResult& why) {
    // O_NONBLOCK: whatever the path has become since it was looked at, the
    // open must not hang on it.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
#if defined(__linux__)
    if (exclusiveOpen) flags |= O_EXCL;
#else
    (void)exclusiveOpen;
#endif
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        why.refusal = errno == EBUSY ? ClaimRefusal::Busy : ClaimRefusal::Failed;
        why.detail = std::strerror(errno);
        return -1;
    }
    const int op = (writing ? LOCK_EX : LOCK_SH) | (wait ? 0 : LOCK_NB);
    int rc;
    do rc = ::flock(fd, op);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        why.refusal = errno == EWOULDBLOCK ? ClaimRefusal::InUse : ClaimRefusal::Failed;
        why.detail = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

#if defined(__linux__)

// The first line of a sysfs attribute; nothing when it cannot be read.
std::optional<std::string> SysfsLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line) || line.empty()) return std::nullopt;
    return line;
}

// The file behind a loop device, or behind the loop device a partition
// lies on (its folder in sysfs sits inside the disk's). Nothing for any
// other device, and for a backing file that has been deleted: no other
// program can open that one any more.
std::optional<std::string> LoopBackingFile(const struct stat& device) {
    const std::string node = "/sys/dev/block/" + std::to_string(major(device.st_rdev)) + ":" +
                             std::to_string(minor(device.st_rdev));
    auto backing = SysfsLine(node + "/loop/backing_file");
    if (!backing) backing = SysfsLine(node + "/../loop/backing_file");
    if (!backing) return std::nullopt;
    const std::string deleted = " (deleted)";
    if (backing->size() > deleted.size() &&
        backing->compare(backing->size() - deleted.size(), deleted.size(), deleted) == 0)
        return std::nullopt;
    return backing;
}

// Whether the loop device open on fd reads the file at path: sysfs gives
// the file's name as it was, the kernel its device and inode as they are.
// A device that cannot be asked is taken at sysfs's word.
bool LoopReadsFile(const std::string& loopPath, const struct stat& file) {
    const int fd = ::open(loopPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return true;
    struct loop_info64 info {};
    const bool asked = ::ioctl(fd, LOOP_GET_STATUS64, &info) == 0;
    ::close(fd);
    if (!asked) return true;
    return info.lo_device == static_cast<uint64_t>(file.st_dev) &&
           info.lo_inode == static_cast<uint64_t>(file.st_ino);
}

// The loop devices whose backing file is the file st describes, by its
// identity, whatever name the loop device was given it under.
std::vector<std::string> LoopDevicesBackedBy(const struct stat& file) {
    std::vector<std::string> loops;
    DIR* dir = ::opendir("/sys/block");
    if (!dir) return loops;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.rfind("loop", 0) != 0) continue;
        const auto backing = SysfsLine("/sys/block/" + name + "/loop/backing_file");
        struct stat st {};
        if (!backing || ::stat(backing->c_str(), &st) != 0) continue;
        if (st.st_dev == file.st_dev && st.st_ino == file.st_ino) loops.push_back("/dev/" + name);
    }
    ::closedir(dir);
    return loops;
}

#endif

}  // namespace

std::string PosixStorageProvider::FolderName(const std::string& folder) {
    const std::string name = folder.empty() ? "." : folder;
    char* full = ::realpath(name.c_str(), nullptr);
    if (!full) return name;
    std::string out(full);
    ::free(full);
    return out;
}

TargetKind PosixStorageProvider::KindOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return TargetKind::Missing;
    if (S_ISREG(st.st_mode)) return TargetKind::File;
    if (S_ISBLK(st.st_mode)) return TargetKind::BlockDevice;
    if (S_ISDIR(st.st_mode)) return TargetKind::Directory;
    if (S_ISCHR(st.st_mode)) return TargetKind::CharacterDevice;
    if (S_ISFIFO(st.st_mode)) return TargetKind::Fifo;
    if (S_ISSOCK(st.st_mode)) return TargetKind::Socket;
    return TargetKind::Other;
}

std::unique_ptr<TargetClaim> PosixStorageProvider::Claim(const std::string& path, ClaimMode mode,
                                                         bool wait, bool sharedDevice,
                                                         ClaimResult& why) {
    const bool writing = mode == ClaimMode::Write;
    auto claim = std::make_unique<PosixClaim>();
    struct stat st {};
    const bool known = ::stat(path.c_str(), &st) == 0;
    const bool device = known && S_ISBLK(st.st_mode);
#if defined(__linux__)
    // A loop device's backing file first, then the device: a claim of the
    // file takes them in the same order, so two waiting claims cannot each
    // hold what the other waits for.
    if (device) {
        if (const auto backing = LoopBackingFile(st)) {
            struct stat file {};
            if (::stat(backing->c_str(), &file) == 0 && LoopReadsFile(path, file)) {
                // A backing file this user may not open is no file this
                // user's other programs write either: the device goes on.
                ClaimResult fileWhy;
                const int fd = LockOne(*backing, writing, wait, false, fileWhy);
                if (fd >= 0) {
                    claim->Hold(fd);
                } else if (fileWhy.refusal != ClaimRefusal::Failed) {
                    why = fileWhy;
                    why.through = ClaimThrough::BackingFile;
                    why.throughPath = *backing;
                    return nullptr;
                }
            }
        }
    }
#endif
    const int fd = LockOne(path, writing, wait, writing && device && !sharedDevice, why);
    if (fd < 0) return nullptr;
    claim->Hold(fd);
#if defined(__linux__)
    // Writing a file that backs a loop device writes under whatever holds
    // the device: a mounted filesystem, a program writing the card through
    // it. A loop device this user may not open cannot be written by it
    // either; its holders are then another user's to see.
    if (writing && known && S_ISREG(st.st_mode)) {
        for (const std::string& loop : LoopDevicesBackedBy(st)) {
            ClaimResult loopWhy;
            const int loopFd = LockOne(loop, true, wait, !sharedDevice, loopWhy);
            if (loopFd >= 0) {
                claim->Hold(loopFd);
                continue;
            }
            if (loopWhy.refusal == ClaimRefusal::Failed) continue;
            why = loopWhy;
            why.through = ClaimThrough::LoopDevice;
            why.throughPath = loop;
            return nullptr;
        }
    }
#endif
    return claim;
}

OpenResult PosixStorageProvider::Open(const std::string& path, OpenMode mode) {
    if (mode == OpenMode::Create && MadeUnderTemporary(path)) {
        // The final name is checked first, so that a folder or a name in
        // a missing folder is refused as the plain create would refuse it.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return OpenResult::Refused(ErrnoText(EISDIR));
        for (int attempt = 0;; ++attempt) {
            const std::string temporary = TemporaryFor(path, attempt);
            const int fd = ::open(temporary.c_str(), O_CLOEXEC | O_RDWR | O_CREAT | O_EXCL, 0666);
            if (fd >= 0) {
                // The new file keeps the permissions of the one it replaces.
                if (::stat(path.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
                return std::make_unique<PosixStorage>(fd, temporary, path);
            }
            if (errno != EEXIST || attempt >= 100) return OpenResult::Refused(ErrnoText(errno));
        }
    }
    int flags = O_CLOEXEC;
    switch (mode) {
        // O_NONBLOCK: a FIFO with no writer opens at once instead of
        // waiting for one (its reads then end at once); it is taken off
        // below, so that reads wait for the data of a writer there is.
        case OpenMode::Read: flags |= O_RDONLY | O_NONBLOCK; break;
        case OpenMode::ReadWrite: flags |= O_RDWR; break;
        case OpenMode::Write: flags |= O_WRONLY; break;
        case OpenMode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    }
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return OpenResult::Refused(std::strerror(errno));
    if (mode != OpenMode::Create) {
        struct stat st {};
        // A folder opens on Linux but is no file or drive.
        const bool known = ::fstat(fd, &st) == 0;
        const int why = !known ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
        if (why != 0) {
            ::close(fd);
            return OpenResult::Refused(std::strerror(why));
        }
    }
    if (mode == OpenMode::Read) {
        const int now = ::fcntl(fd, F_GETFL);
        if (now >= 0) (void)::fcntl(fd, F_SETFL, now & ~O_NONBLOCK);
    }
    auto storage = std::make_unique<PosixStorage>(fd);
    if (struct stat st {}; mode == OpenMode::Read && ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode))
        storage->Stream();
#if defined(__linux__)
    // A drive opened to be written whole: direct I/O where the device takes it.
    struct stat st {};
    int sector = 0;
    if (mode == OpenMode::Write && ::fstat(fd, &st) == 0 && S_ISBLK(st.st_mode) &&
        ::ioctl(fd, BLKSSZGET, &sector) == 0 && sector > 0)
        storage->WriteDirect(static_cast<uint32_t>(sector));
#endif
    return storage;
}

// The folder temporary files go to: TMPDIR where it is set, as the system's
// own tools take it, else /tmp.
static std::string TemporaryFolder() {
    const char* dir = std::getenv("TMPDIR");
    std::string folder = dir && *dir ? dir : "/tmp";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

UnnamedFile MakeUnnamedFile() {
    UnnamedFile made;
    made.folder = TemporaryFolder();
    int fd = -1;
#if defined(O_TMPFILE)
    // A file that never has a name: nothing to remove, whatever ends the run.
    do fd = ::open(made.folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
#endif
    // A filesystem (or a system) without unnamed files: a new name, unlinked
    // at once, so that only a kill in between these two calls could leave it.
    if (fd < 0) {
        std::string name = made.folder + "/zxft-stdin-XXXXXX";
        fd = ::mkstemp(name.data());
        if (fd < 0) {
            made.cause = ErrnoText(errno);
            return made;
        }
        if (::unlink(name.c_str()) != 0) {
            made.cause = ErrnoText(errno);
            ::close(fd);
            return made;
        }
        (void)::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    made.storage = std::make_unique<PosixStorage>(fd);
    return made;
}

std::optional<FileIdentity> PosixStorageProvider::Identify(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

std::optional<FileIdentity> PosixStorageProvider::BackingIdentity(const std::string& path) {
#if defined(__linux__)
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) return std::nullopt;
    const auto backing = LoopBackingFile(st);
    if (!backing) return std::nullopt;
    // The kernel's word where the device can be asked: the file by its
    // number, whatever has become of the name sysfs gives.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        struct loop_info64 info {};
        const bool asked = ::ioctl(fd, LOOP_GET_STATUS64, &info) == 0;
        ::close(fd);
        if (asked) return FileIdentity{info.lo_device, info.lo_inode};
    }
    return Identify(*backing);
#else
    (void)path;
    return std::nullopt;
#endif
}

}  // namespace zxft
