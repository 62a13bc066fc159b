#include "zonari/VolumeOpen.h"

#include "drives/DrivePath.h"
#include "zonari/VolumeCheck.h"

namespace zxft {

namespace {

bool TooShortForTable(Volume& v) {
    const IoResult size = v.VolumeHandle->Size();
    return size.Ok() && size.bytes < static_cast<uint64_t>(v.ImageOffset) + kTableBytes;
}

}  // namespace

bool OpenVolume(Volume& v, AppState& s, Services& svc, const VolumeOpenRequest& request) {
    v.Close();
    if (IsDriveSource(s.SourceIndex)) {
        s.SourcePath = DriveDevicePath(s, svc, s.SourceIndex);
    } else if (s.SourceIndex != kSourceImage && request.sourceRequired) {
        return false;  // nothing selected: nothing is opened, whatever SourcePath still holds
    }
    v.FailureCause.clear();
    OpenResult opened = svc.storage.Open(s.SourcePath, request.mode);
    if (!opened) {
        v.FailureCause = opened.Cause();  // the system's words, for the refusal's text
        return false;
    }
    v.VolumeHandle = opened.Take();
    const DataStartRead start = SetVolumeAccessFromHeader(v, s.SourceIndex, s.ImageFormat, request.refusal);
    if (request.dataStart) *request.dataStart = start;
    if (start == DataStartRead::Refused) {
        v.Close();
        return false;
    }
    if (!request.readTable) return true;
    // A header that could not be read leaves the data at 128 and the table
    // counted as short, so nothing is written on a guess.
    const bool tableRead = ReadZonariTable(v);
    const bool whole = tableRead && start == DataStartRead::Taken;
    if (request.tableComplete) *request.tableComplete = whole;
    // A table read that failed is the reader's to report; a whole one, or
    // a medium too short to hold one (an empty image), tells whether this
    // is a volume.
    if (request.notVolume && (tableRead || TooShortForTable(v))) {
        if (const auto found = NotAVolume(v)) {
            *request.notVolume = *found;
            v.Close();
            return false;
        }
    }
    return true;
}

}  // namespace zxft
