// What the providers over the system's own filesystem (POSIX, Windows)
// share: making folders, which the standard library does the same on both.
#pragma once
#include <string>

#include "platform/Storage.h"

namespace zxft {

class FilesystemStorageProvider : public StorageProvider {
public:
    IoResult MakeFolders(const std::string& folder) override;
};

}  // namespace zxft
