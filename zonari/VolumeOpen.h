// Opening the current source as a zonari volume.
#pragma once
#include <string>

#include "common/AppState.h"
#include "platform/Services.h"

namespace zxft {

// Opens the source for reading and writing, as the browser does (or for
// reading only, for a front end that only looks: a write-protected card
// can then still be listed), the drive of SourceIndex, whose path is
// copied into SourcePath, or SourcePath itself; fills VolumeAccess
// for SourceIndex and ImageFormat, and reads the zonari table into the
// first 512 bytes of SectorBuffer. An HDF image's data starts where its
// header says. False, with nothing open, when the source cannot be opened
// or its header puts the data where there can be none (refusal, where
// given, then says why); tableComplete tells whether the table read (and
// the header's) brought every byte.
bool OpenVolumeAccess(AppState& s, Services& svc, bool* tableComplete = nullptr,
                      OpenMode mode = OpenMode::ReadWrite, std::string* refusal = nullptr);

}  // namespace zxft
