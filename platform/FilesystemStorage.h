// What the providers over the system's own filesystem (POSIX, Windows)
// share: making and listing folders, which the standard library does the same on both.
#pragma once
#include <string>
#include <vector>

#include "platform/Storage.h"

namespace zxft {

class FilesystemStorageProvider : public StorageProvider {
public:
    IoResult MakeFolders(const std::string& folder) override;
    IoResult ListFolder(const std::string& folder, std::vector<std::string>& names) override;
};

}  // namespace zxft
