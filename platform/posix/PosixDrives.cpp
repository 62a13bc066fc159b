#include "platform/posix/PosixDrives.h"

namespace zxft {

std::vector<BlockDevice> ListBlockDevices() { return {}; }

int PosixDriveProber::Assign(int drive, const std::string& path) {
    paths_[drive] = path;
    return drive;
}

DriveAnswer PosixDriveProber::Probe(int) { return {}; }

std::string PosixDriveProber::DevicePath(int drive, const std::string& drivePath) {
    if (drive >= 0 && drive < 10 && !paths_[drive].empty()) return paths_[drive];
    return drivePath;
}

}  // namespace zxft
