// Whole-disk block devices on Linux and macOS, as drives of the command line.
#pragma once
#include <string>
#include <vector>

#include "platform/DriveProbe.h"

namespace zxft {

// A whole disk found under /sys/block (Linux) or /dev/disk* (macOS).
struct BlockDevice {
    std::string path;       // /dev/sdb
    uint64_t byteLength = 0;
    bool removable = false;
    std::string model;
    std::string transport;   // see DriveAnswer::transport
};

// How a disk is attached, from its kernel name and the real path of its
// sysfs folder (/sys/devices/pci0000:00/.../usb2/.../block/sdb): "usb",
// "nvme", "mmc", "ata", "virtio", "loop", "scsi"; "" when neither says.
std::string TransportOf(const std::string& name, const std::string& sysfsPath);

// Every whole disk: no partitions, no ram or zram, loop devices only while
// they have a backing file.
std::vector<BlockDevice> ListBlockDevices();
// The same from a given sysfs block folder (Linux; tests build a fake one).
std::vector<BlockDevice> ListBlockDevicesUnder(const std::string& sysBlock, const std::string& dev);

// Whether path names a block device.
bool IsBlockDevice(const std::string& path);

// Drive numbers stand for device paths the command line was given.
class PosixDriveProber : public DriveProber {
public:
    // Makes path drive n; returns n, or -1 for a number outside 0 to 9.
    int Assign(int drive, const std::string& path);
    DriveAnswer Probe(int drive) override;
    std::string DevicePath(int drive, const std::string& drivePath) override;
    // A block device becomes drive 0.
    std::optional<int> DriveNamed(const std::string& target, std::string& name) override;
    // The whole disks, by their device paths.
    std::vector<ListedDrive> ListDrives() override;

private:
    std::string paths_[10];
};

}  // namespace zxft
