// The sysfs walk of the Linux drive list, on a fake /sys/block tree.
#if defined(__linux__)
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/posix/PosixDrives.h"

namespace zxft {
namespace {

namespace fs = std::filesystem;

// Makes the parent folders first, so a call can name a file in a folder not there yet. The stream
// is a temporary, closed at the end of its statement, so the file is complete on return.
void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

TEST(PosixDrives, WholeDisksOnlyWithSizeRemovableAndModel) {
    // mkdtemp writes the final name over the Xs, so this must be a writable array, and root can be
    // taken from it only afterwards.
    char tmpl[] = "/tmp/zxft-sysblock-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const fs::path root = tmpl;

    Write(root / "sdb/size", "2001888\n");
    Write(root / "sdb/removable", "1\n");
    Write(root / "sdb/device/model", "CF Card Reader  \n");
    // A partition listed beside its disk is not a drive.
    Write(root / "sdb1/size", "2000000\n");
    Write(root / "sdb1/partition", "1\n");
    Write(root / "vda/size", "536870912\n");
    Write(root / "vda/removable", "0\n");
    // The RAM disks have a size other than zero, so it cannot be an empty size that keeps them off
    // the list.
    Write(root / "ram0/size", "8192\n");
    Write(root / "zram0/size", "8192\n");
    Write(root / "loop0/size", "0\n");
    fs::create_directories(root / "loop0/loop");  // no backing file: not listed
    Write(root / "loop1/size", "0\n");           // no loop folder at all
    Write(root / "loop2/size", "32768\n");
    Write(root / "loop2/loop/backing_file", "/tmp/card.raw\n");
    // sysfs writes a slash in a device name as an exclamation mark; the list must turn it back,
    // giving /dev/cciss/c0d0.
    Write(root / "cciss!c0d0/size", "1024\n");

    const auto list = ListBlockDevicesUnder(root.string(), "/dev");
    // Removed before the checks, since a failing ASSERT returns at once and would leave the tree
    // behind.
    fs::remove_all(root);

    // Four of the nine entries remain, in order of path and not in the order written above. The
    // indexes below rely on that.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].path, "/dev/cciss/c0d0");
    EXPECT_EQ(list[1].path, "/dev/loop2");
    // The size file counts units of 512 bytes: 32768 of them make 16777216 bytes. loop2 has no
    // removable or model file, which must read as false and empty.
    EXPECT_EQ(list[1].byteLength, 32768ull * 512);
    EXPECT_FALSE(list[1].removable);
    EXPECT_EQ(list[1].model, "");
    EXPECT_EQ(list[2].path, "/dev/sdb");
    EXPECT_EQ(list[2].byteLength, 2001888ull * 512);
    EXPECT_TRUE(list[2].removable);
    // Only the newline is dropped; the two trailing spaces stay.
    EXPECT_EQ(list[2].model, "CF Card Reader  ");
    EXPECT_EQ(list[3].path, "/dev/vda");
}

TEST(PosixDrives, TransportFromTheNameAndTheBusesOnTheWay) {
    const struct {
        std::string name, path, transport;
    } cases[] = {
        {"sdb", "/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb", "usb"},
        {"sda", "/sys/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda", "ata"},
        {"sdc", "/sys/devices/pci0000:00/0000:00:1f.0/host2/target2:0:0/2:0:0:0/block/sdc", "scsi"},
        {"sdd", "/sys/devices/pci0000:00/0000:00:03.0/virtio1/host0/target0:0:0/0:0:0:0/block/sdd", "virtio"},
        {"nvme0n1", "/sys/devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1", "nvme"},
        {"mmcblk0", "/sys/devices/pci0000:00/0000:00:14.5/mmc_host/mmc0/mmc0:aaaa/block/mmcblk0", "mmc"},
        {"vda", "/sys/devices/pci0000:00/0000:00:05.0/virtio2/block/vda", "virtio"},
        {"loop3", "/sys/devices/virtual/block/loop3", "loop"},
        {"md0", "/sys/devices/virtual/block/md0", ""},
    };
    // A host folder alone gives scsi, as for sdc, but a usb, ata or virtio folder above it wins.
    // With no bus in the path, loop3 is known by its name and md0 stays empty.
    for (const auto& c : cases) EXPECT_EQ(TransportOf(c.name, c.path), c.transport) << c.name;

    // The list reads the real path of a disk's folder, as /sys/block links it.
    char tmpl[] = "/tmp/zxft-sysblock-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const fs::path root = tmpl;
    const fs::path real = root / "devices/pci0000:00/usb2/2-1/host6/block/sde";
    Write(real / "size", "2048\n");
    Write(real / "removable", "0\n");
    fs::create_directories(root / "block");
    // Only the link's target has usb2 in its path, so the answer usb below shows that the link was
    // followed.
    fs::create_directory_symlink(real, root / "block/sde");
    const auto list = ListBlockDevicesUnder((root / "block").string(), "/dev");
    fs::remove_all(root);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].transport, "usb");
    EXPECT_FALSE(list[0].removable);
}

TEST(PosixDrives, ProberAnswersOnlyForAssignedBlockDevices) {
    PosixDriveProber prober;
    EXPECT_FALSE(prober.Probe(0).answered);
    EXPECT_EQ(prober.Assign(10, "/dev/null"), -1);
    // A character device or a file is no drive.
    EXPECT_EQ(prober.Assign(0, "/dev/null"), 0);
    EXPECT_FALSE(prober.Probe(0).answered);
    // The second argument is the fallback: drive 0 gives its assigned path, drive 1 has none and
    // gets the argument back.
    EXPECT_EQ(prober.DevicePath(0, "\\\\.\\PhysicalDrive0"), "/dev/null");
    EXPECT_EQ(prober.DevicePath(1, "\\\\.\\PhysicalDrive1"), "\\\\.\\PhysicalDrive1");
    EXPECT_FALSE(IsBlockDevice("/dev/null"));
    EXPECT_FALSE(IsBlockDevice("/nonexistent"));
}

}  // namespace
}  // namespace zxft
#endif
