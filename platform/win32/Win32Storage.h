// Files and \\.\PhysicalDriveN devices through CreateFileA.
#pragma once
#include "platform/FilesystemStorage.h"

namespace zxft {

class Win32StorageProvider : public FilesystemStorageProvider {
public:
    OpenResult Open(const std::string& path, OpenMode mode) override;
    // \\.\PhysicalDriveN is a drive; other device names (NUL, CON, COM1)
    // and pipes are named as such.
    TargetKind KindOf(const std::string& path) override;
    std::string FolderName(const std::string& folder) override;
    // LockFileEx on the file (a byte far past any data, so that the lock
    // stops no read or write), or on a lock file in the temporary folder for
    // a drive; for writing a drive also every volume on the disk locked
    // (FSCTL_LOCK_VOLUME) and dismounted (FSCTL_DISMOUNT_VOLUME) for the run.
    std::unique_ptr<TargetClaim> Claim(const std::string& path, ClaimMode mode, bool wait,
                                       bool sharedDevice, ClaimResult& why) override;
    std::optional<FileIdentity> Identify(const std::string& path) override;
};

}  // namespace zxft
