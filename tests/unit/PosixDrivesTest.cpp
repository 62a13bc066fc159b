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

void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

TEST(PosixDrives, WholeDisksOnlyWithSizeRemovableAndModel) {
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
    Write(root / "ram0/size", "8192\n");
    Write(root / "zram0/size", "8192\n");
    Write(root / "loop0/size", "0\n");
    fs::create_directories(root / "loop0/loop");  // no backing file: not listed
    Write(root / "loop1/size", "0\n");           // no loop folder at all
    Write(root / "loop2/size", "32768\n");
    Write(root / "loop2/loop/backing_file", "/tmp/card.raw\n");
    Write(root / "cciss!c0d0/size", "1024\n");

    const auto list = ListBlockDevicesUnder(root.string(), "/dev");
    fs::remove_all(root);

    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].path, "/dev/cciss/c0d0");
    EXPECT_EQ(list[1].path, "/dev/loop2");
    EXPECT_EQ(list[1].byteLength, 32768ull * 512);
    EXPECT_FALSE(list[1].removable);
    EXPECT_EQ(list[1].model, "");
    EXPECT_EQ(list[2].path, "/dev/sdb");
    EXPECT_EQ(list[2].byteLength, 2001888ull * 512);
    EXPECT_TRUE(list[2].removable);
    EXPECT_EQ(list[2].model, "CF Card Reader  ");
    EXPECT_EQ(list[3].path, "/dev/vda");
}

TEST(PosixDrives, ProberAnswersOnlyForAssignedBlockDevices) {
    PosixDriveProber prober;
    EXPECT_FALSE(prober.Probe(0).answered);
    EXPECT_EQ(prober.Assign(10, "/dev/null"), -1);
    // A character device or a file is no drive.
    EXPECT_EQ(prober.Assign(0, "/dev/null"), 0);
    EXPECT_FALSE(prober.Probe(0).answered);
    EXPECT_EQ(prober.DevicePath(0, "\\\\.\\PhysicalDrive0"), "/dev/null");
    EXPECT_EQ(prober.DevicePath(1, "\\\\.\\PhysicalDrive1"), "\\\\.\\PhysicalDrive1");
    EXPECT_FALSE(IsBlockDevice("/dev/null"));
    EXPECT_FALSE(IsBlockDevice("/nonexistent"));
}

}  // namespace
}  // namespace zxft
#endif
