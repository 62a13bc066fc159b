// Windows refuses raw writes into a volume it has mounted by itself; what
// the command line asks more of it is whether a disk holds the running
// system: the disk of the volume the Windows folder is on.
#include "platform/DeviceUse.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <winioctl.h>

#include "common/CaseFold.h"

namespace zxft {

namespace {

// The number N of \\.\PhysicalDriveN, or -1 for any other path.
int DiskNumberOf(const std::string& path) {
    static const std::string kPrefix = "\\\\.\\physicaldrive";
    if (path.size() <= kPrefix.size()) return -1;
    for (std::size_t i = 0; i < kPrefix.size(); ++i)
        if (AsciiLower(path[i]) != kPrefix[i]) return -1;
    int n = 0;
    for (std::size_t i = kPrefix.size(); i < path.size(); ++i) {
        if (path[i] < '0' || path[i] > '9' || n > 1000) return -1;
        n = n * 10 + (path[i] - '0');
    }
    return n;
}

}  // namespace

std::vector<std::string> MountsOnDevice(const std::string&) { return {}; }

std::string SystemDiskReason(const std::string& path) {
    const int disk = DiskNumberOf(path);
    if (disk < 0) return "";
    char windows[MAX_PATH];
    const UINT n = GetWindowsDirectoryA(windows, MAX_PATH);
    if (n < 2 || n >= MAX_PATH || windows[1] != ':') return "";
    char volume[] = "\\\\.\\C:";
    volume[4] = windows[0];
    HANDLE h = CreateFileA(volume, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return "";
    // A volume may span several disks: any of them holds the system.
    alignas(8) unsigned char buffer[sizeof(VOLUME_DISK_EXTENTS) + 31 * sizeof(DISK_EXTENT)] = {};
    DWORD returned = 0;
    const bool ok = DeviceIoControl(h, IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, nullptr, 0, buffer,
                                    sizeof buffer, &returned, nullptr) != 0;
    CloseHandle(h);
    if (!ok || returned < sizeof(VOLUME_DISK_EXTENTS)) return "";
    const auto* extents = reinterpret_cast<const VOLUME_DISK_EXTENTS*>(buffer);
    const DWORD count = extents->NumberOfDiskExtents;
    for (DWORD i = 0; i < count && i < 32; ++i)
        if (static_cast<int>(extents->Extents[i].DiskNumber) == disk)
            return std::string(windows) + " is on it";
    return "";
}

void DropDeviceCache(const std::string&) {}

}  // namespace zxft
