// The drive seam: what the program learns of physical drive n (0 to 9)
// without reading it, and the path under which the drive is opened.
#pragma once
#include <cstdint>
#include <string>

namespace zxft {

struct DriveAnswer {
    bool answered = false;       // both device queries succeeded
    uint64_t byteLength = 0;     // length of the whole disk in bytes
    bool removable = false;
    bool hasProductId = false;   // the device named a product
    std::string productId;       // bytes from the product offset up to a zero byte,
                                 // already checked against the bytes returned
};

class DriveProber {
public:
    virtual ~DriveProber() = default;
    virtual DriveAnswer Probe(int drive) = 0;
    // The device path opened for drive n. On Windows this is the drive path
    // the main window builds ("\\.\PhysicalDriveN"); on Linux and macOS the
    // command line maps drive numbers onto block device paths.
    virtual std::string DevicePath(int drive, const std::string& drivePath) = 0;
};

}  // namespace zxft
