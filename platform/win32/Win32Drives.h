// \\.\PhysicalDrive0 to 9, probed with the two DeviceIoControl requests.
#pragma once
#include "platform/DriveProbe.h"

namespace zxft {

class Win32DriveProber : public DriveProber {
public:
    DriveAnswer Probe(int drive) override;
    std::string DevicePath(int drive, const std::string& drivePath) override;
    // 0 to 9, or \\.\PhysicalDriveN in any case of letters.
    std::optional<int> DriveNamed(const std::string& target, std::string& name) override;
};

}  // namespace zxft
