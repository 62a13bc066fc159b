// Files and \\.\PhysicalDriveN devices through CreateFileA.
#pragma once
#include "platform/Storage.h"

namespace zxft {

class Win32StorageProvider : public StorageProvider {
public:
    std::unique_ptr<Storage> Open(const std::string& path, OpenMode mode) override;
    std::optional<FileIdentity> Identify(const std::string& path) override;
};

}  // namespace zxft
