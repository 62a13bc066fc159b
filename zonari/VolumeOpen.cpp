#include "zonari/VolumeOpen.h"

#include "drives/DrivePath.h"
#include "zonari/Volume.h"

namespace zxft {

bool OpenVolumeAccess(AppState& s, Services& svc, bool* tableComplete, OpenMode mode) {
    if (IsDriveSource(s.SourceIndex)) s.SourcePath = DriveDevicePath(s, svc, s.SourceIndex);
    s.Volume.FailureCause.clear();
    s.Volume.VolumeHandle = svc.storage.Open(s.SourcePath, mode);
    if (!s.Volume.VolumeHandle) return false;
    SetVolumeAccess(s.Volume, s.SourceIndex, s.ImageFormat);
    const bool whole = ReadZonariTable(s.Volume, s.SectorBuffer.data());
    if (tableComplete) *tableComplete = whole;
    return true;
}

}  // namespace zxft
