// Files and \\.\PhysicalDriveN devices through CreateFileA, ReadFile and WriteFile.
#include "platform/win32/Win32Storage.h"

#include <windows.h>
#include <winioctl.h>

#include <string>
#include <utility>

namespace zxft {

namespace {

class Win32Storage : public Storage {
public:
    Win32Storage(HANDLE h, std::string path) : h_(h), path_(std::move(path)) {}
    ~Win32Storage() override { CloseHandle(h_); }

    std::size_t ReadAt(uint64_t offset, void* buffer, std::size_t n) override {
        if (!Seek(offset)) return 0;
        std::size_t done = 0;
        auto* p = static_cast<char*>(buffer);
        while (done < n) {
            DWORD chunk = static_cast<DWORD>(n - done > 0x40000000 ? 0x40000000 : n - done);
            DWORD got = 0;
            if (!ReadFile(h_, p + done, chunk, &got, nullptr) || got == 0) break;
            done += got;
        }
        return done;
    }

    std::size_t WriteAt(uint64_t offset, const void* buffer, std::size_t n) override {
        if (!Seek(offset)) return 0;
        std::size_t done = 0;
        const auto* p = static_cast<const char*>(buffer);
        while (done < n) {
            DWORD chunk = static_cast<DWORD>(n - done > 0x40000000 ? 0x40000000 : n - done);
            DWORD put = 0;
            if (!WriteFile(h_, p + done, chunk, &put, nullptr) || put == 0) break;
            done += put;
        }
        return done;
    }

    bool Size(uint64_t& bytes) override {
        LARGE_INTEGER li;
        if (GetFileSizeEx(h_, &li)) {
            bytes = static_cast<uint64_t>(li.QuadPart);
            return true;
        }
        // A physical drive has no file size; its length comes from the disk.
        GET_LENGTH_INFORMATION info{};
        DWORD returned = 0;
        if (DeviceIoControl(h_, IOCTL_DISK_GET_LENGTH_INFO, nullptr, 0, &info, sizeof info,
                            &returned, nullptr)) {
            bytes = static_cast<uint64_t>(info.Length.QuadPart);
            return true;
        }
        return false;
    }

    bool Flush() override { return FlushFileBuffers(h_) != 0; }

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
    bool Seek(uint64_t offset) {
        LARGE_INTEGER li;
        li.QuadPart = static_cast<LONGLONG>(offset);
        return SetFilePointerEx(h_, li, nullptr, FILE_BEGIN) != 0;
    }
    // The folder a file lies in, for asking its disk's free room ("" is the
    // current folder's disk).
    static std::string FolderOf(const std::string& path) {
        const std::size_t cut = path.find_last_of("\\/");
        if (cut == std::string::npos) return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) + "\\" : std::string();
        return path.substr(0, cut + 1);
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

}  // namespace zxft
