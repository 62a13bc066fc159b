#include "platform/posix/PosixDrives.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>

#include "common/Decimal.h"
#include "platform/DeviceUse.h"
#include "platform/posix/PosixStorage.h"

namespace zxft {

namespace {

bool ReadLine(const std::string& path, std::string& out) {
    std::ifstream f(path);
    if (!f) return false;
    std::getline(f, out);
    return true;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}


// Facts sysfs keeps of one block device (a folder under /sys/block).
void ReadSysfsFacts(const std::string& dir, BlockDevice& d) {
    std::string line;
    // The kernel counts this file in 512-byte units whatever the sector size.
    if (ReadLine(dir + "/size", line)) {
        const uint64_t units = ScanDecimal(line).held;
        d.byteLength = units > UINT64_MAX / 512 ? UINT64_MAX : units * 512;
    }
    if (ReadLine(dir + "/removable", line)) d.removable = line == "1";
    if (ReadLine(dir + "/device/model", line)) d.model = line;
    // The folder's real path runs through the buses the disk hangs on.
    char resolved[PATH_MAX];
    const std::string real = ::realpath(dir.c_str(), resolved) ? resolved : dir;
    const std::size_t slash = dir.rfind('/');
    d.transport = TransportOf(slash == std::string::npos ? dir : dir.substr(slash + 1), real);
}

#if !defined(__APPLE__)
// The sysfs folder of a device node: /sys/class/block/<name>.
std::string SysfsDirOf(const std::string& devicePath) {
    char resolved[PATH_MAX];
    const std::string real = ::realpath(devicePath.c_str(), resolved) ? resolved : devicePath;
    const std::size_t slash = real.rfind('/');
    std::string name = slash == std::string::npos ? real : real.substr(slash + 1);
    // sysfs writes a '/' of a device name (cciss/c0d0) as '!'.
    std::replace(name.begin(), name.end(), '/', '!');
    return "/sys/class/block/" + name;
}
#endif

}  // namespace

std::string TransportOf(const std::string& name, const std::string& sysfsPath) {
    if (StartsWith(name, "loop")) return "loop";
    if (StartsWith(name, "nvme")) return "nvme";
    if (StartsWith(name, "mmcblk")) return "mmc";
    if (StartsWith(name, "vd")) return "virtio";
    // The first bus of this list on the way says it: a USB card reader is
    // USB, though a SCSI host stands between the bus and the disk.
    const struct {
        const char* part;
        const char* transport;
    } kBuses[] = {{"/usb", "usb"}, {"/nvme", "nvme"}, {"/mmc", "mmc"}, {"/virtio", "virtio"},
                  {"/ata", "ata"}, {"/host", "scsi"}};
    for (const auto& b : kBuses)
        if (sysfsPath.find(b.part) != std::string::npos) return b.transport;
    return "";
}

std::vector<BlockDevice> ListBlockDevicesUnder(const std::string& sysBlock, const std::string& dev) {
    std::vector<BlockDevice> out;
    DIR* dir = ::opendir(sysBlock.c_str());
    if (!dir) return out;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string d = sysBlock + "/" + name;
        if (StartsWith(name, "ram") || StartsWith(name, "zram")) continue;
        if (Exists(d + "/partition")) continue;
        if (StartsWith(name, "loop")) {
            std::string backing;
            if (!ReadLine(d + "/loop/backing_file", backing) || backing.empty()) continue;
        }
        BlockDevice b;
        std::string node = name;
        std::replace(node.begin(), node.end(), '!', '/');
        b.path = dev + "/" + node;
        ReadSysfsFacts(d, b);
        out.push_back(b);
    }
    return out;
}

std::vector<BlockDevice> ListBlockDevices() {
#if defined(__APPLE__)
    // Whole disks are /dev/diskN; their slices carry an 's' (disk2s1).
    std::vector<BlockDevice> out;
    DIR* dir = ::opendir("/dev");
    if (!dir) return out;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() <= 4 || !StartsWith(name, "disk")) continue;
        if (!std::all_of(name.begin() + 4, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    PosixStorageProvider storage;
    for (const std::string& name : names) {
        BlockDevice b;
        b.path = "/dev/" + name;
        // The size needs the device opened, which may take more rights.
        if (auto dev = storage.Open(b.path, OpenMode::Read)) {
            const IoResult size = dev->Size();
            if (size.Ok()) b.byteLength = size.bytes;
        }
        out.push_back(b);
    }
    return out;
#else
    return ListBlockDevicesUnder("/sys/block", "/dev");
#endif
}

bool IsBlockDevice(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode);
}

int PosixDriveProber::Assign(int drive, const std::string& path) {
    if (drive < 0 || drive > 9) return -1;
    paths_[drive] = path;
    return drive;
}

DriveAnswer PosixDriveProber::Probe(int drive) {
    DriveAnswer a;
    if (drive < 0 || drive > 9 || paths_[drive].empty()) return a;
    const std::string& path = paths_[drive];
    if (!IsBlockDevice(path)) return a;
    // The kernel's length of the device (BLKGETSIZE64 / the disk ioctls).
    PosixStorageProvider storage;
    if (auto dev = storage.Open(path, OpenMode::Read)) {
        const IoResult size = dev->Size();
        a.answered = size.Ok();
        if (a.answered) a.byteLength = size.bytes;
    }
    BlockDevice facts;
#if !defined(__APPLE__)
    const std::string sys = SysfsDirOf(path);
    ReadSysfsFacts(sys, facts);
    // Without the right to open the device, sysfs still tells its length,
    // as the desktop program lists a drive it may not read; reading it
    // then fails with "Access to drive denied".
    if (!a.answered && Exists(sys + "/size")) {
        a.answered = true;
        a.byteLength = facts.byteLength;
    }
#endif
    if (!a.answered) return {};
    a.removable = facts.removable;
    a.hasProductId = !facts.model.empty();
    a.productId = facts.model;
    a.transport = facts.transport;
    a.systemDisk = !SystemDiskReason(path).empty();
    return a;
}

std::optional<int> PosixDriveProber::DriveNamed(const std::string& target, std::string& name) {
    if (!IsBlockDevice(target)) return std::nullopt;
    name = target;
    return Assign(0, target);
}

std::vector<ListedDrive> PosixDriveProber::ListDrives() {
    std::vector<ListedDrive> out;
    for (const BlockDevice& b : ListBlockDevices()) {
        ListedDrive d;
        d.name = b.path;
        d.answer.answered = true;
        d.answer.byteLength = b.byteLength;
        d.answer.removable = b.removable;
        d.answer.hasProductId = !b.model.empty();
        d.answer.productId = b.model;
        d.answer.transport = b.transport;
        d.answer.systemDisk = !SystemDiskReason(b.path).empty();
        out.push_back(d);
    }
    return out;
}

std::string PosixDriveProber::DevicePath(int drive, const std::string& drivePath) {
    if (drive >= 0 && drive < 10 && !paths_[drive].empty()) return paths_[drive];
    return drivePath;
}

}  // namespace zxft
