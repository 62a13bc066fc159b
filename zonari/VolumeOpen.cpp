#include "zonari/VolumeOpen.h"

#include "drives/DrivePath.h"
#include "zonari/Volume.h"

namespace zxft {

bool OpenVolumeAccess(AppState& s, Services& svc, bool* tableComplete, OpenMode mode,
                      std::string* refusal) {
    if (IsDriveSource(s.SourceIndex)) s.SourcePath = DriveDevicePath(s, svc, s.SourceIndex);
    s.Volume.FailureCause.clear();
    s.Volume.VolumeHandle = svc.storage.Open(s.SourcePath, mode).Take();
    if (!s.Volume.VolumeHandle) return false;
    const DataStartRead start = SetVolumeAccessFromHeader(s.Volume, s.SourceIndex, s.ImageFormat, refusal);
    if (start == DataStartRead::Refused) {
        s.Volume.VolumeHandle.reset();
        return false;
    }
    // A header that could not be read leaves the data at 128 and the table
    // counted as short, so nothing is written on a guess.
    const bool whole = ReadZonariTable(s.Volume, s.SectorBuffer.data()) &&
                       start == DataStartRead::Taken;
    if (tableComplete) *tableComplete = whole;
    return true;
}

}  // namespace zxft
