// Probing drives 0 to 9 and making one of them the current source. The main
// window and the command line both go through these, so a drive is
// counted, proposed and read the same way in either.
#pragma once
#include <string>

#include "common/AppState.h"
#include "platform/Services.h"

namespace zxft {

// Probes drive d (0 to 9) and returns its list line. Sets DriveSectorCounts,
// DriveByteLengths and DriveDescriptions of the drive; when it answers, also
// SectorCount. `name` replaces the digit at the start of the line (the
// command line puts the device path there); empty keeps the digit.
std::string ProbeDrive(AppState& s, Services& svc, int drive, const std::string& name = {});

// The state side of selecting drive d: it becomes the source with the count
// of the last scan, the geometry proposed from that count, and the first
// 512 bytes of SectorBuffer cleared.
void BeginDriveSelection(AppState& s, int drive);

// Whether the last scan found a drive (a medium of some length) in slot d:
// an empty slot or a card reader without a card has nothing to read or write.
inline bool SlotHasDrive(const AppState& s, int drive) {
    return IsDriveSource(drive) && (s.DriveByteLengths[drive] > 0 || s.DriveSectorCounts[drive] > 0);
}

// Drive d's length in bytes as the last scan found it (its sector count
// where only that is known); 0 when the scan found none.
uint64_t ScannedDriveBytes(const AppState& s, int drive);
// The length of the open drive d: what the seam tells, or the last scan's
// where it cannot tell; 0 when neither knows.
uint64_t DriveBytes(Storage& device, const AppState& s, int drive);

// Reads sector 0 of drive d into SectorBuffer and sets StartSector to 0.
// False when the drive cannot be opened or its sector 0 cannot be read whole;
// openCause, when given, then holds the system's words for a drive that did
// not open.
bool ReadDriveSectorZero(AppState& s, Services& svc, int drive, std::string* openCause = nullptr);

}  // namespace zxft
