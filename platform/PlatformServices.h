// The seams of the system the program runs on: its files and devices and
// its drives (Win32 on Windows, POSIX elsewhere), made once per process.
#pragma once
#include "platform/Services.h"

namespace zxft {

Services& PlatformServices();

}  // namespace zxft
