// A provider in front of another: every question goes on to the inner one
// unless the provider in front answers it itself (compressed images, or a
// test that counts the handles it opens).
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Storage.h"

namespace zxft {

class ForwardingStorageProvider : public StorageProvider {
public:
    explicit ForwardingStorageProvider(StorageProvider& inner) : inner_(inner) {}
    OpenResult Open(const std::string& path, OpenMode mode) override {
        return inner_.Open(path, mode);
    }
    TargetKind KindOf(const std::string& path) override { return inner_.KindOf(path); }
    std::string FolderName(const std::string& folder) override { return inner_.FolderName(folder); }
    std::unique_ptr<TargetClaim> Claim(const std::string& path, ClaimMode mode, bool wait,
                                       bool sharedDevice, ClaimResult& why) override {
        return inner_.Claim(path, mode, wait, sharedDevice, why);
    }
    IoResult MakeFolders(const std::string& folder) override { return inner_.MakeFolders(folder); }
    std::optional<FileIdentity> Identify(const std::string& path) override {
        return inner_.Identify(path);
    }
    std::optional<FileIdentity> BackingIdentity(const std::string& path) override {
        return inner_.BackingIdentity(path);
    }
    IoResult ListFolder(const std::string& folder, std::vector<std::string>& names) override {
        return inner_.ListFolder(folder, names);
    }

protected:
    StorageProvider& inner_;
};

}  // namespace zxft
