// The path under which physical drive n is opened.
#pragma once
#include <string>

#include "common/AppState.h"
#include "platform/Services.h"

namespace zxft {

// Sets the digit of DrivePath to '0' + drive (done before every open of a
// drive) and returns the device path the drive seam gives for it.
inline std::string DriveDevicePath(AppState& s, Services& svc, int drive) {
    s.DrivePath[kDrivePathDigit] = static_cast<char>('0' + drive);
    return svc.drives.DevicePath(drive, s.DrivePath);
}

// The path of the current source: the drive of SourceIndex, the image in
// SourcePath, or "" when nothing is selected.
inline std::string SourceTargetPath(AppState& s, Services& svc) {
    if (IsDriveSource(s.SourceIndex)) return DriveDevicePath(s, svc, s.SourceIndex);
    return s.SourceIndex == kSourceImage ? s.SourcePath : std::string();
}

}  // namespace zxft
