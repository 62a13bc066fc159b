// The line the command line prints when a file or device cannot be opened:
// what it was for, the path and the system's own words for why.
#pragma once
#include <string>

#include "platform/Storage.h"

namespace zxft::cli {

// The system's text for why path cannot be opened in mode ("Permission
// denied", "No such file or directory"); "" when it now opens.
std::string OpenCause(const std::string& path, OpenMode mode);

// Why a compressed image cannot be opened in mode when its file can: this
// build has not its library, or it would be changed in place; "" otherwise.
std::string CompressedCause(const std::string& path, OpenMode mode);

// "zxft CMD: cannot read PATH: CAUSE" (write, create for the other modes);
// returns kExitFailed.
int OpenFailed(const std::string& path, OpenMode mode);

}  // namespace zxft::cli
