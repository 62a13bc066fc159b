// Opening the current source as a zonari volume.
#pragma once
#include "common/AppState.h"
#include "platform/Services.h"

namespace zxft {

// Opens the source for reading and writing, as the browser does (or for
// reading only, for a front end that only looks: a write-protected card
// can then still be listed), the drive of SourceIndex, whose path is
// copied into SourcePath, or SourcePath itself; fills VolumeAccess
// for SourceIndex and ImageFormat, and reads the zonari table into the
// first 512 bytes of SectorBuffer. False, with nothing open, when the
// source cannot be opened; tableComplete tells whether the table read
// brought every byte.
bool OpenVolumeAccess(AppState& s, Services& svc, bool* tableComplete = nullptr,
                      OpenMode mode = OpenMode::ReadWrite);

}  // namespace zxft
