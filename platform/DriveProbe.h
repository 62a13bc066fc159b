// The drive seam: what the program learns of physical drive n (0 to 9)
// without reading it, and the path under which the drive is opened.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zxft {

struct DriveAnswer {
    bool answered = false;       // both device queries succeeded
    uint64_t byteLength = 0;     // length of the whole disk in bytes
    bool removable = false;
    bool hasProductId = false;   // the device named a product
    std::string productId;       // bytes from the product offset up to a zero byte,
                                 // already checked against the bytes returned
    // How the disk is attached, where the system says: "usb", "sata", "ata",
    // "nvme", "mmc", "scsi", "virtio", "loop"...; "" when it does not.
    std::string transport;
    // The disk holds the running system (its root filesystem): no command
    // writes it, whatever it is told.
    bool systemDisk = false;
};

// A drive as `zxft drives` lists it: the name a user gives the command line
// for it (the digit on Windows, the device path elsewhere) and its answer.
struct ListedDrive {
    std::string name;
    DriveAnswer answer;
};

class DriveProber {
public:
    virtual ~DriveProber() = default;
    virtual DriveAnswer Probe(int drive) = 0;
    // The device path opened for drive n. On Windows this is the drive path
    // the main window builds ("\\.\PhysicalDriveN"); on Linux and macOS the
    // command line maps drive numbers onto block device paths.
    virtual std::string DevicePath(int drive, const std::string& drivePath) = 0;

    // The drive number a command line TARGET names, if it names a drive, and
    // in `name` what stands for the drive in the texts. Nothing: the target
    // is an image file.
    virtual std::optional<int> DriveNamed(const std::string& target, std::string& name) {
        (void)target;
        (void)name;
        return std::nullopt;
    }

    // Every drive of the system, as the command line lists them: here drives
    // 0 to 9 by their digits, answered or not.
    virtual std::vector<ListedDrive> ListDrives() {
        std::vector<ListedDrive> out;
        for (int d = 0; d < 10; ++d)
            out.push_back({std::string(1, static_cast<char>('0' + d)), Probe(d)});
        return out;
    }
};

}  // namespace zxft
