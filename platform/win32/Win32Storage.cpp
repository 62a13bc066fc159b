// Files and \\.\PhysicalDriveN devices through CreateFileA, ReadFile and WriteFile.
#include "platform/win32/Win32Storage.h"

#include <windows.h>
#include <winioctl.h>

#include <string>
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
    ~Win32Storage() override { CloseHandle(h_); }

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
    LengthSet SetLength(uint64_t bytes) override {
        if (GetFileType(h_) != FILE_TYPE_DISK) return LengthSet::NotSupported;
        DWORD returned = 0;
        const bool sparse = DeviceIoControl(h_, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned,
                                            nullptr) != 0;
        if (!sparse) {
            ULARGE_INTEGER free{};
            const std::string folder = FolderOf(path_);
            if (GetDiskFreeSpaceExA(folder.empty() ? nullptr : folder.c_str(), &free, nullptr, nullptr) &&
                free.QuadPart < bytes)
                return LengthSet::NoRoom;
        }
        LARGE_INTEGER li;
        li.QuadPart = static_cast<LONGLONG>(bytes);
        if (!SetFilePointerEx(h_, li, nullptr, FILE_BEGIN) || !SetEndOfFile(h_)) return LengthSet::NoRoom;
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
};

}  // namespace

std::unique_ptr<Storage> Win32StorageProvider::Open(const std::string& path, OpenMode mode) {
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
    HANDLE h = CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<Win32Storage>(h, path);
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
