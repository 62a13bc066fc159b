#include "platform/posix/PosixStorage.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#include <linux/fs.h>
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

    IoResult ReadAt(uint64_t offset, void* buffer, std::size_t n) override {
        auto* p = static_cast<char*>(buffer);
        return Whole(n, [&](std::size_t done) {
            return ::pread(fd_, p + done, n - done, static_cast<off_t>(offset + done));
        });
    }

    IoResult WriteAt(uint64_t offset, const void* buffer, std::size_t n) override {
        const auto* p = static_cast<const char*>(buffer);
        return Whole(n, [&](std::size_t done) {
            return ::pwrite(fd_, p + done, n - done, static_cast<off_t>(offset + done));
        });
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
    LengthSet SetLength(uint64_t bytes) override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return LengthSet::NotSupported;
        if (bytes > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) return LengthSet::NoRoom;
        while (::ftruncate(fd_, static_cast<off_t>(bytes)) != 0) {
            if (errno == EINTR) continue;
            return errno == EINVAL || errno == EPERM ? LengthSet::NotSupported : LengthSet::NoRoom;
        }
        return LengthSet::Done;
    }

private:
    static std::string FolderOf(const std::string& path) {
        const auto slash = path.find_last_of('/');
        if (slash == std::string::npos) return ".";
        return slash == 0 ? "/" : path.substr(0, slash);
    }
    int fd_;
    std::string temporary_, path_;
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

class PosixClaim : public TargetClaim {
public:
    explicit PosixClaim(int fd) : fd_(fd) {}
    ~PosixClaim() override { ::close(fd_); }  // the lock goes with the descriptor

private:
    int fd_;
};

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
    const bool device = KindOf(path) == TargetKind::BlockDevice;
    // O_NONBLOCK: whatever the path has become since it was looked at, the
    // open must not hang on it.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
#if defined(__linux__)
    if (writing && device && !sharedDevice) flags |= O_EXCL;
#endif
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        why.refusal = errno == EBUSY ? ClaimRefusal::Busy : ClaimRefusal::Failed;
        why.detail = std::strerror(errno);
        return nullptr;
    }
    const int op = (writing ? LOCK_EX : LOCK_SH) | (wait ? 0 : LOCK_NB);
    int rc;
    do rc = ::flock(fd, op);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        why.refusal = errno == EWOULDBLOCK ? ClaimRefusal::InUse : ClaimRefusal::Failed;
        why.detail = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<PosixClaim>(fd);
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
        case OpenMode::Read: flags |= O_RDONLY; break;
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
    return std::make_unique<PosixStorage>(fd);
}

std::optional<FileIdentity> PosixStorageProvider::Identify(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

}  // namespace zxft
