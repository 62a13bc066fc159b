// The line the command line prints when a file or device cannot be opened:
// what it was for, the path and the system's own words for why.
#pragma once
#include <optional>
#include <string>

#include "common/Messages.h"

#include "platform/Storage.h"

namespace zxft::cli {

// "zxft CMD: cannot read PATH: CAUSE" (write, create for the other modes),
// with the cause the open gave, the desktop program's words for it after,
// when given; returns kExitFailed.
int OpenFailed(const std::string& path, OpenMode mode, const std::string& cause,
               std::optional<Msg> desktop = std::nullopt);

// A volume (or a drive, for init) that was found but could not be opened
// in mode, with the cause the open gave: the file and the system's words
// for why, on one line with the desktop program's "Access to drive denied";
// that box alone where the system had nothing to say of the path. Returns
// kExitFailed.
int VolumeOpenFailed(const std::string& path, OpenMode mode, const std::string& cause);

}  // namespace zxft::cli
