#include "zonari/VolumeOpen.h"

#include "drives/DrivePath.h"

namespace zxft {

bool OpenVolume(Volume& v, AppState& s, Services& svc, const VolumeOpenRequest& request) {
    v.Close();
    if (IsDriveSource(s.SourceIndex)) {
        s.SourcePath = DriveDevicePath(s, svc, s.SourceIndex);
    } else if (s.SourceIndex != kSourceImage && request.sourceRequired) {
        return false;  // nothing selected: nothing is opened, whatever SourcePath still holds
    }
    v.FailureCause.clear();
    OpenResult opened = svc.storage.Open(s.SourcePath, request.mode);
    v.VolumeHandle = opened.Take();
    // The system's words for why it could not be had, for the front end
    // that names the file; nothing was read or written yet.
    if (!v.VolumeHandle) {
        v.FailureCause = opened.Cause();
        return false;
    }
    const DataStartRead start = SetVolumeAccessFromHeader(v, s.SourceIndex, s.ImageFormat, request.refusal);
    if (request.dataStart) *request.dataStart = start;
    if (start == DataStartRead::Refused) {
        v.Close();
        return false;
    }
    if (!request.readTable) return true;
    // A header that could not be read leaves the data at 128 and the table
    // counted as short, so nothing is written on a guess.
    const bool whole = ReadZonariTable(v) && start == DataStartRead::Taken;
    if (request.tableComplete) *request.tableComplete = whole;
    return true;
}

}  // namespace zxft
