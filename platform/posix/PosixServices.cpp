#include "platform/PlatformServices.h"

#include "platform/posix/PosixDrives.h"
#include "platform/posix/PosixStorage.h"

namespace zxft {

Services& PlatformServices() {
    static PosixStorageProvider storage;
    static PosixDriveProber drives;
    static Services services{storage, drives};
    return services;
}

}  // namespace zxft
