// The line the command line prints when a file or device cannot be opened:
// what it was for, the path and the system's own words for why.
#pragma once
#include <optional>
#include <string>

#include "common/Messages.h"

#include "platform/Storage.h"

namespace zxft::cli {

// The system's text for why path cannot be opened in mode ("Permission
// denied", "No such file or directory"); "" when it now opens.
std::string OpenCause(const std::string& path, OpenMode mode);

// Why a compressed image cannot be opened in mode when its file can: this
// build has not its library, or it would be changed in place; "" otherwise.
std::string CompressedCause(const std::string& path, OpenMode mode);

// "zxft CMD: cannot read PATH: CAUSE" (write, create for the other modes),
// the desktop program's words for it after, when given; returns kExitFailed.
int OpenFailed(const std::string& path, OpenMode mode, std::optional<Msg> desktop = std::nullopt);

// A volume (or a drive, for init) that was found but could not be opened
// in mode: the file and the system's words for why, on one line with the
// desktop program's "Access to drive denied"; that box alone where the
// system has nothing to say of the path. Returns kExitFailed.
int VolumeOpenFailed(const std::string& path, OpenMode mode);

}  // namespace zxft::cli
