// Files and \\.\PhysicalDriveN devices through CreateFileA, ReadFile and WriteFile.
#include "platform/win32/Win32Storage.h"

#include <windows.h>
#include <winioctl.h>

namespace zxft {

namespace {

class Win32Storage : public Storage {
public:
    explicit Win32Storage(HANDLE h) : h_(h) {}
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

private:
    bool Seek(uint64_t offset) {
        LARGE_INTEGER li;
        li.QuadPart = static_cast<LONGLONG>(offset);
        return SetFilePointerEx(h_, li, nullptr, FILE_BEGIN) != 0;
    }
    HANDLE h_;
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
    return std::make_unique<Win32Storage>(h);
}

}  // namespace zxft
