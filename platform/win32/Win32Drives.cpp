#include "platform/win32/Win32Drives.h"

namespace zxft {

DriveAnswer Win32DriveProber::Probe(int) { return {}; }

std::string Win32DriveProber::DevicePath(int, const std::string& drivePath) { return drivePath; }

}  // namespace zxft
