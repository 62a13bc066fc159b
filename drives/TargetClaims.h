// Claiming the image or drive a command works on, for the command's run:
// only a file or a block device is taken, and a lock held by another
// program (or a disk the system holds) is refused with a text naming it.
#pragma once
#include <memory>
#include <string>

#include "platform/Storage.h"

namespace zxft {

struct ClaimOutcome {
    // Null when refused, and when the path names nothing yet (the open
    // that follows reports that as it always has).
    std::unique_ptr<TargetClaim> claim;
    bool refused = false;
    std::string text;   // why, naming the path
};

struct ClaimRequest {
    ClaimMode mode = ClaimMode::Read;
    bool wait = false;           // wait for a lock held elsewhere instead of refusing
    bool sharedDevice = false;   // write a device that something else holds (--force)
};

ClaimOutcome ClaimTarget(StorageProvider& storage, const std::string& path, const ClaimRequest& req);

// The text for a target that is no file or drive.
std::string WrongKindText(const std::string& path, TargetKind kind);
// The text for a refused claim.
std::string ClaimRefusalText(const std::string& path, const ClaimResult& why);

}  // namespace zxft
