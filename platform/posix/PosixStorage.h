// Files and block devices on Linux and macOS.
#pragma once
#include "platform/Storage.h"

namespace zxft {

class PosixStorageProvider : public StorageProvider {
public:
    std::unique_ptr<Storage> Open(const std::string& path, OpenMode mode) override;
    std::optional<FileIdentity> Identify(const std::string& path) override;
};

}  // namespace zxft
