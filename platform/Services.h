// The seams handed to every operation of the core.
#pragma once
#include "platform/DriveProbe.h"
#include "platform/Storage.h"

namespace zxft {

struct Services {
    StorageProvider& storage;
    DriveProber& drives;
};

}  // namespace zxft
