// The seams the command line runs on: Win32 on Windows, POSIX elsewhere.
#include "cli/Cli.h"

#ifdef _WIN32
#include "platform/win32/Win32Drives.h"
#include "platform/win32/Win32Storage.h"
#else
#include "platform/posix/PosixDrives.h"
#include "platform/posix/PosixStorage.h"
#endif

namespace zxft::cli {

Services& PlatformServices() {
#ifdef _WIN32
    static Win32StorageProvider storage;
    static Win32DriveProber drives;
#else
    static PosixStorageProvider storage;
    static PosixDriveProber drives;
#endif
    static Services services{storage, drives};
    return services;
}

}  // namespace zxft::cli
