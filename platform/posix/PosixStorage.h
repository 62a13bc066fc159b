// Files and block devices on Linux and macOS.
#pragma once
#include "platform/FilesystemStorage.h"

namespace zxft {

class PosixStorageProvider : public FilesystemStorageProvider {
public:
    OpenResult Open(const std::string& path, OpenMode mode) override;
    TargetKind KindOf(const std::string& path) override;
    std::string FolderName(const std::string& folder) override;
    // flock on the file or device node; for writing a block device also
    // an exclusive open (O_EXCL), which the kernel refuses with EBUSY while
    // a filesystem or any other holder has the disk or one of its partitions.
    std::unique_ptr<TargetClaim> Claim(const std::string& path, ClaimMode mode, bool wait,
                                       bool sharedDevice, ClaimResult& why) override;
    std::optional<FileIdentity> Identify(const std::string& path) override;
    // Linux: the backing file of a loop device or of a partition on one.
    std::optional<FileIdentity> BackingIdentity(const std::string& path) override;
};

}  // namespace zxft
