// The line the command line prints when a file or device cannot be opened:
// what it was for, the path and the system's own words for why.
#pragma once
#include <string>

#include "platform/Storage.h"

namespace zxft::cli {

// "zxft CMD: cannot read PATH: CAUSE" (write, create for the other modes),
// with the cause the open gave; returns kExitFailed.
int OpenFailed(const std::string& path, OpenMode mode, const std::string& cause);

}  // namespace zxft::cli
