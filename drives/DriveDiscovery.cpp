#include "drives/DriveDiscovery.h"

#include <algorithm>

#include "drives/DriveList.h"
#include "drives/DrivePath.h"

namespace zxft {

std::string ProbeDrive(AppState& s, Services& svc, int drive, const std::string& name) {
    s.DrivePath[kDrivePathDigit] = static_cast<char>('0' + drive);
    const DriveAnswer a = svc.drives.Probe(drive);
    const std::string line =
        DriveListLine(name.empty() ? std::string(1, static_cast<char>('0' + drive)) : name, a);
    if (a.answered) {
        s.DriveSectorCounts[drive] = DriveSectorCount(a.byteLength);
        s.DriveByteLengths[drive] = a.byteLength;
        s.DriveDescriptions[drive] = DriveDescription(a);
        s.SectorCount = s.DriveSectorCounts[drive];
    } else {
        s.DriveSectorCounts[drive] = 0;
        s.DriveByteLengths[drive] = 0;
        s.DriveDescriptions[drive].clear();
    }
    return line;
}

void BeginDriveSelection(AppState& s, int drive) {
    s.SourceIndex = drive;
    s.SectorCount = s.DriveSectorCounts[drive];
    const DiskGeometry g = ProposeGeometry(s.SectorCount);
    s.SectorsPerTrack = g.SectorsPerTrack;
    s.Heads = g.Heads;
    s.Cylinders = g.Cylinders;
    std::fill_n(s.SectorBuffer.begin(), 512, uint8_t{0});
}

uint64_t ScannedDriveBytes(const AppState& s, int drive) {
    if (!IsDriveSource(drive)) return 0;
    if (s.DriveByteLengths[drive] > 0) return s.DriveByteLengths[drive];
    return static_cast<uint64_t>(s.DriveSectorCounts[drive]) * 512;
}

uint64_t DriveBytes(Storage& device, const AppState& s, int drive) {
    const IoResult size = device.Size();
    return size.Ok() && size.bytes > 0 ? size.bytes : ScannedDriveBytes(s, drive);
}

bool ReadDriveSectorZero(AppState& s, Services& svc, int drive, std::string* openCause) {
    OpenResult device = svc.storage.Open(DriveDevicePath(s, svc, drive), OpenMode::Read);
    if (!device) {
        if (openCause) *openCause = device.Cause();
        return false;
    }
    // A sector 0 that cannot be read whole is treated as a drive that
    // cannot be read, not recognised from stale bytes.
    if (!device->ReadAt(0, s.SectorBuffer.data(), 512).Ok()) return false;
    s.StartSector = 0;
    return true;
}

}  // namespace zxft
