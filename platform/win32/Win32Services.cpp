#include "platform/PlatformServices.h"

#include "platform/win32/Win32Drives.h"
#include "platform/win32/Win32Storage.h"

namespace zxft {

Services& PlatformServices() {
    static Win32StorageProvider storage;
    static Win32DriveProber drives;
    static Services services{storage, drives};
    return services;
}

}  // namespace zxft
