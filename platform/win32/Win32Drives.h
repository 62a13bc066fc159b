// \\.\PhysicalDrive0 to 9, probed with the two DeviceIoControl requests.
#pragma once
#include "platform/DriveProbe.h"

namespace zxft {

class Win32DriveProber : public DriveProber {
public:
    DriveAnswer Probe(int drive) override;
    std::string DevicePath(int drive, const std::string& drivePath) override;
};

}  // namespace zxft
