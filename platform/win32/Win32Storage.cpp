// Files and \\.\PhysicalDriveN devices through CreateFileA, ReadFile and WriteFile.
#include "platform/win32/Win32Storage.h"
#include "platform/win32/Win32Texts.h"
#include "platform/UnnamedFile.h"

#include <windows.h>
#include <winioctl.h>

#include <cctype>
#include <string>
#include <vector>
#include <utility>

namespace zxft {

namespace {

// The system's words for an error code, without the line end and the
// full stop that FormatMessage puts after them.
std::string ErrorText(DWORD code) {
    char text[512] = {};
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, text, sizeof text, nullptr);
    std::string s(text, n);
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '.'))
        s.pop_back();
    if (s.empty()) s = "system error " + std::to_string(code);
    return s;
}

IoResult LastError(uint64_t done) { return IoResult::Refused(done, ErrorText(GetLastError())); }

class Win32Storage : public Storage {
public:
    Win32Storage(HANDLE h, std::string path) : h_(h), path_(std::move(path)) {}
    // A new file under the temporary path_ until Commit moves it to final.
    Win32Storage(HANDLE h, std::string temporary, std::string final)
        : h_(h), path_(std::move(temporary)), final_(std::move(final)) {}
    ~Win32Storage() override {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
        if (!final_.empty()) DeleteFileA(path_.c_str());
    }

    // The handle is closed before the move: a file open without sharing its
    // deletion cannot be renamed.
    IoResult Commit() override {
        if (final_.empty()) return Flush();
        if (!FlushFileBuffers(h_)) return LastError(0);
        CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        if (!MoveFileExA(path_.c_str(), final_.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return LastError(0);
        final_.clear();
        return {};
    }

    IoResult ReadAt(uint64_t offset, void* buffer, std::size_t n) override {
        if (!Seek(offset)) return LastError(0);
        std::size_t done = 0;
        auto* p = static_cast<char*>(buffer);
        while (done < n) {
            DWORD chunk = static_cast<DWORD>(n - done > 0x40000000 ? 0x40000000 : n - done);
            DWORD got = 0;
            if (!ReadFile(h_, p + done, chunk, &got, nullptr)) {
                // Reading past the end of a physical drive is refused, not ended.
                const DWORD e = GetLastError();
                if (e == ERROR_HANDLE_EOF) return IoResult::Ended(done);
                return IoResult::Refused(done, ErrorText(e));
            }
            if (got == 0) return IoResult::Ended(done);
            done += got;
        }
        return IoResult::Moved(done);
    }

    IoResult WriteAt(uint64_t offset, const void* buffer, std::size_t n) override {
        if (!Seek(offset)) return LastError(0);
        std::size_t done = 0;
        const auto* p = static_cast<const char*>(buffer);
        while (done < n) {
            DWORD chunk = static_cast<DWORD>(n - done > 0x40000000 ? 0x40000000 : n - done);
            DWORD put = 0;
            if (!WriteFile(h_, p + done, chunk, &put, nullptr)) return LastError(done);
            if (put == 0) return IoResult::Ended(done);
            done += put;
        }
        return IoResult::Moved(done);
    }

    IoResult Size() override {
        LARGE_INTEGER li;
        if (GetFileSizeEx(h_, &li)) return IoResult::Moved(static_cast<uint64_t>(li.QuadPart));
        // A physical drive has no file size; its length comes from the disk.
        GET_LENGTH_INFORMATION info{};
        DWORD returned = 0;
        if (DeviceIoControl(h_, IOCTL_DISK_GET_LENGTH_INFO, nullptr, 0, &info, sizeof info,
                            &returned, nullptr))
            return IoResult::Moved(static_cast<uint64_t>(info.Length.QuadPart));
        return LastError(0);
    }

    IoResult Flush() override {
        if (FlushFileBuffers(h_)) return {};
        return LastError(0);
    }

    // On NTFS a sparse file takes no room for its zeros; elsewhere (FAT,
    // exFAT) the room is taken at once, so the free room is checked first.
    LengthResult SetLength(uint64_t bytes) override {
        if (GetFileType(h_) != FILE_TYPE_DISK) return LengthSet::NotSupported;
        DWORD returned = 0;
        const bool sparse = DeviceIoControl(h_, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned,
                                            nullptr) != 0;
        if (!sparse) {
            ULARGE_INTEGER free{};
            const std::string folder = FolderOf(path_);
            if (GetDiskFreeSpaceExA(folder.empty() ? nullptr : folder.c_str(), &free, nullptr, nullptr) &&
                free.QuadPart < bytes)
                return {LengthSet::NoRoom, "There is not enough space on the disk."};
        }
        LARGE_INTEGER li;
        li.QuadPart = static_cast<LONGLONG>(bytes);
        if (!SetFilePointerEx(h_, li, nullptr, FILE_BEGIN) || !SetEndOfFile(h_)) {
            const DWORD e = GetLastError();
            const std::string why = ErrorText(e);
            return {e == ERROR_DISK_FULL || e == ERROR_HANDLE_DISK_FULL ? LengthSet::NoRoom
                                                                         : LengthSet::Failed,
                    why};
        }
        return LengthSet::Done;
    }

private:
    // The folder a file lies in, for asking its disk's free room ("" is the
    // current folder's disk).
    static std::string FolderOf(const std::string& path) {
        const std::size_t cut = path.find_last_of("\\/");
        if (cut != std::string::npos) return path.substr(0, cut + 1);
        return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) + "\\" : std::string();
    }
    bool Seek(uint64_t offset) {
        LARGE_INTEGER li;
        li.QuadPart = static_cast<LONGLONG>(offset);
        return SetFilePointerEx(h_, li, nullptr, FILE_BEGIN) != 0;
    }
    HANDLE h_;
    std::string path_;
    std::string final_;
};

// A new file is made beside its final name under one of its own, so that
// the move stays on one volume.
std::string TemporaryFor(const std::string& path, int attempt) {
    const std::size_t cut = path.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    return folder + "~" + name + ".zxft-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(attempt) + ".part";
}

// The number N of \\.\PhysicalDriveN, or -1.
int PhysicalDriveNumber(const std::string& path) {
    static const std::string kPrefix = "\\\\.\\physicaldrive";
    if (path.size() <= kPrefix.size()) return -1;
    for (std::size_t i = 0; i < kPrefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(path[i])) != kPrefix[i]) return -1;
    int n = 0;
    for (std::size_t i = kPrefix.size(); i < path.size(); ++i) {
        if (path[i] < '0' || path[i] > '9' || n > 1000) return -1;
        n = n * 10 + (path[i] - '0');
    }
    return n;
}

// Far past the data of any image: locking it stops no read or write.
constexpr DWORD kLockOffsetHigh = 0x40000000;

class Win32Claim : public TargetClaim {
public:
    ~Win32Claim() override {
        // Closing a volume's handle unlocks it; the system mounts it again
        // when it is next used.
        for (HANDLE v : volumes) CloseHandle(v);
        if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);
    }
    HANDLE lock = INVALID_HANDLE_VALUE;
    std::vector<HANDLE> volumes;
};

// Locks and dismounts every volume with an extent on disk n; false with the
// volume's name and the system's words when one cannot be locked.
bool LockVolumesOfDisk(int disk, Win32Claim& claim, std::string& detail) {
    char name[MAX_PATH];
    HANDLE find = FindFirstVolumeA(name, MAX_PATH);
    if (find == INVALID_HANDLE_VALUE) return true;  // no volumes at all
    bool ok = true;
    do {
        std::string volume = name;
        if (!volume.empty() && volume.back() == '\\') volume.pop_back();  // the device, not its root
        HANDLE v = CreateFileA(volume.c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                               nullptr);
        if (v == INVALID_HANDLE_VALUE) continue;
        alignas(8) char buffer[sizeof(VOLUME_DISK_EXTENTS) + 16 * sizeof(DISK_EXTENT)];
        DWORD got = 0;
        bool onDisk = false;
        if (DeviceIoControl(v, IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, nullptr, 0, buffer,
                            sizeof buffer, &got, nullptr)) {
            const auto* extents = reinterpret_cast<const VOLUME_DISK_EXTENTS*>(buffer);
            for (DWORD i = 0; i < extents->NumberOfDiskExtents && i < 16; ++i)
                if (extents->Extents[i].DiskNumber == static_cast<DWORD>(disk)) onDisk = true;
        }
        if (!onDisk) {
            CloseHandle(v);
            continue;
        }
        DWORD unused = 0;
        if (!DeviceIoControl(v, FSCTL_LOCK_VOLUME, nullptr, 0, nullptr, 0, &unused, nullptr)) {
            detail = volume + ": " + ErrorText(GetLastError());
            CloseHandle(v);
            ok = false;
            break;
        }
        DeviceIoControl(v, FSCTL_DISMOUNT_VOLUME, nullptr, 0, nullptr, 0, &unused, nullptr);
        claim.volumes.push_back(v);
    } while (FindNextVolumeA(find, name, MAX_PATH));
    FindVolumeClose(find);
    return ok;
}

}  // namespace

TargetKind Win32StorageProvider::KindOf(const std::string& path) {
    if (PhysicalDriveNumber(path) >= 0) return TargetKind::BlockDevice;
    HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return TargetKind::Missing;
        return attributes & FILE_ATTRIBUTE_DIRECTORY ? TargetKind::Directory : TargetKind::File;
    }
    TargetKind kind = TargetKind::Other;
    switch (GetFileType(h)) {
        case FILE_TYPE_CHAR: kind = TargetKind::CharacterDevice; break;
        case FILE_TYPE_PIPE: kind = TargetKind::Fifo; break;
        case FILE_TYPE_DISK: {
            BY_HANDLE_FILE_INFORMATION info{};
            kind = GetFileInformationByHandle(h, &info) &&
                           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                       ? TargetKind::Directory
                       : TargetKind::File;
            break;
        }
        default: break;
    }
    CloseHandle(h);
    return kind;
}

std::string Win32StorageProvider::FolderName(const std::string& folder) {
    const std::string name = folder.empty() ? "." : folder;
    std::vector<char> full(win32::kLongestPathBytes);
    const DWORD n = GetFullPathNameA(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    return n > 0 && n < full.size() ? std::string(full.data(), n) : name;
}

std::unique_ptr<TargetClaim> Win32StorageProvider::Claim(const std::string& path, ClaimMode mode,
                                                         bool wait, bool sharedDevice,
                                                         ClaimResult& why) {
    auto claim = std::make_unique<Win32Claim>();
    const int disk = PhysicalDriveNumber(path);
    DWORD offsetHigh = kLockOffsetHigh;
    if (disk >= 0) {
        // A disk handle takes no byte-range lock: a lock file stands for it.
        char temp[MAX_PATH];
        const DWORD n = GetTempPathA(MAX_PATH, temp);
        const std::string lockPath = (n > 0 && n < MAX_PATH ? std::string(temp, n) : std::string()) +
                                     "zxft-PhysicalDrive" + std::to_string(disk) + ".lock";
        claim->lock = CreateFileA(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        offsetHigh = 0;
    } else {
        claim->lock = CreateFileA(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (claim->lock == INVALID_HANDLE_VALUE) {
        why.refusal = ClaimRefusal::Failed;
        why.detail = ErrorText(GetLastError());
        return nullptr;
    }
    OVERLAPPED at{};
    at.OffsetHigh = offsetHigh;
    DWORD flags = mode == ClaimMode::Write ? LOCKFILE_EXCLUSIVE_LOCK : 0;
    if (!wait) flags |= LOCKFILE_FAIL_IMMEDIATELY;
    if (!LockFileEx(claim->lock, flags, 0, 1, 0, &at)) {
        const DWORD e = GetLastError();
        why.refusal = e == ERROR_LOCK_VIOLATION || e == ERROR_IO_PENDING ? ClaimRefusal::InUse
                                                                          : ClaimRefusal::Failed;
        why.detail = ErrorText(e);
        return nullptr;
    }
    if (disk >= 0 && mode == ClaimMode::Write && !sharedDevice &&
        !LockVolumesOfDisk(disk, *claim, why.detail)) {
        why.refusal = ClaimRefusal::VolumeLocked;
        return nullptr;
    }
    return claim;
}

OpenResult Win32StorageProvider::Open(const std::string& path, OpenMode mode) {
    DWORD access = GENERIC_READ;
    DWORD disposition = OPEN_EXISTING;
    switch (mode) {
        case OpenMode::Read: access = GENERIC_READ; break;
        case OpenMode::ReadWrite: access = GENERIC_READ | GENERIC_WRITE; break;
        case OpenMode::Write: access = GENERIC_WRITE; break;
        case OpenMode::Create:
            access = GENERIC_READ | GENERIC_WRITE;
            disposition = CREATE_ALWAYS;
            break;
    }
    // A drive or a device (NUL) named as the file to make is written as it is.
    if (mode == OpenMode::Create && PhysicalDriveNumber(path) < 0 && path.rfind("\\\\.\\", 0) != 0) {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return OpenResult::Refused(ErrorText(ERROR_ACCESS_DENIED));
        for (int attempt = 0;; ++attempt) {
            const std::string temporary = TemporaryFor(path, attempt);
            HANDLE h = CreateFileA(temporary.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (h != INVALID_HANDLE_VALUE) return std::make_unique<Win32Storage>(h, temporary, path);
            const DWORD e = GetLastError();
            if ((e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS) || attempt >= 100)
                return OpenResult::Refused(ErrorText(e));
        }
    }
    HANDLE h = CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return OpenResult::Refused(ErrorText(GetLastError()));
    return std::make_unique<Win32Storage>(h, path);
}

// A new name in the temporary folder, made and opened in one call
// (CREATE_NEW) so that no other program's file is taken, and deleted by the
// system as the handle closes, also when the process is ended.
UnnamedFile MakeUnnamedFile() {
    UnnamedFile made;
    char temp[MAX_PATH + 1];
    const DWORD n = GetTempPathA(sizeof temp, temp);
    if (n == 0 || n > MAX_PATH) {
        made.folder = ".";
        made.cause = ErrorText(GetLastError());
        return made;
    }
    const std::string folder(temp, n);
    made.folder = folder;
    while (made.folder.size() > 3 && (made.folder.back() == '\\' || made.folder.back() == '/'))
        made.folder.pop_back();
    DWORD e = ERROR_FILE_EXISTS;
    for (unsigned attempt = 0; attempt < 100 && e == ERROR_FILE_EXISTS; ++attempt) {
        const std::string name = folder + "zxft-stdin-" + std::to_string(GetCurrentProcessId()) +
                                 "-" + std::to_string(GetTickCount64()) + "-" +
                                 std::to_string(attempt) + ".tmp";
        HANDLE h = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE,
                               nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            made.storage = std::make_unique<Win32Storage>(h, name);
            return made;
        }
        e = GetLastError();
    }
    made.cause = ErrorText(e);
    return made;
}

std::optional<FileIdentity> Win32StorageProvider::Identify(const std::string& path) {
    // No access is asked for: the attributes of a file are readable even
    // where its contents are not.
    HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    if (!known) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace zxft
