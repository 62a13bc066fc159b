// The seams the command line runs on: Win32 on Windows, POSIX elsewhere.
#include "cli/Cli.h"

#include <cctype>

#ifdef _WIN32
#include "platform/win32/Win32Drives.h"
#include "platform/win32/Win32Storage.h"
#else
#include "platform/posix/PosixDrives.h"
#include "platform/posix/PosixStorage.h"
#endif

namespace zxft::cli {

namespace {

#ifdef _WIN32
using PlatformProber = Win32DriveProber;
using PlatformStorage = Win32StorageProvider;
#else
using PlatformProber = PosixDriveProber;
using PlatformStorage = PosixStorageProvider;
#endif

PlatformProber& Prober() {
    static PlatformProber drives;
    return drives;
}

}  // namespace

Services& PlatformServices() {
    static PlatformStorage storage;
    static Services services{storage, Prober()};
    return services;
}

std::optional<int> DriveTarget(const std::string& target, std::string& name) {
#ifdef _WIN32
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (target.size() == 1 && isDigit(target[0])) {
        name = target;
        return target[0] - '0';
    }
    static const std::string kPrefix = "\\\\.\\PhysicalDrive";
    if (target.size() == kPrefix.size() + 1 && isDigit(target.back())) {
        bool same = true;
        for (std::size_t i = 0; i < kPrefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(target[i])) !=
                std::tolower(static_cast<unsigned char>(kPrefix[i])))
                same = false;
        if (same) {
            name = std::string(1, target.back());
            return target.back() - '0';
        }
    }
    return std::nullopt;
#else
    if (!IsBlockDevice(target)) return std::nullopt;
    name = target;
    return Prober().Assign(0, target);
#endif
}

}  // namespace zxft::cli
