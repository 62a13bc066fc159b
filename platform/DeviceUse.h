// What the system knows of who else uses a block device, asked before the
// command line writes it (the filesystems on it, whether the system runs
// from it), and its cache, dropped before a verify.
#pragma once
#include <string>
#include <vector>

namespace zxft {

// Mount points of the filesystems that stand on the device at path, on one
// of its partitions, or on a device built over them (Linux); empty for a
// plain file and on other systems.
std::vector<std::string> MountsOnDevice(const std::string& path);

// Why the device at path holds the running system, for the refusal: "/ is
// on it", "/boot is mounted from it", "C:\Windows is on it"; "" when it does not, and for
// a plain file.
std::string SystemDiskReason(const std::string& path);

// Writes back and drops the kernel's cached copy of a block device, so that
// reading it again comes from the medium and not from the cache.
void DropDeviceCache(const std::string& path);

}  // namespace zxft
