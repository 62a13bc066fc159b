// write --verify on a drive that cannot give back what was written: the
// line names the sector, the device and the system's cause.
#include <gtest/gtest.h>

#include "drives/HdfHeader.h"
#include "platform/headless/MemoryStorage.h"
#include "tests/support/CliInProcess.h"

namespace zxft::cli {
namespace {

TEST(VerifyCli, AReadBackThatFailsNamesTheSectorTheDeviceAndTheCause) {
    MemoryStorageProvider storage;
    MemoryDriveProber drives;
    Services services{storage, drives};
    auto header = MakeHdfHeader(false, 10, 8, 32);
    std::vector<uint8_t> image(header.begin(), header.end());
    image.resize(128 + 2560 * 512, 0x5A);
    storage.Put("card.hdf", image);
    storage.Put("disk.raw", std::vector<uint8_t>(4096 * 512, 0));
    // The drive reads its first sectors (as it is opened) but not from 3100 on.
    BadPlace bad;
    bad.path = "disk.raw";
    bad.from = 3100 * 512;
    bad.writes = false;
    storage.faults.bad.push_back(bad);
    storage.faults.cause = "Input/output error";

    const test::CliRun run =
        test::RunCliInProcess(services, {"write", "card.hdf", "disk.raw", "--start", "1000", "--verify", "--yes"});
    EXPECT_EQ(run.rc, kExitFailed);
    EXPECT_NE(run.out.find("2560 sectors"), std::string::npos) << run.out;
    // Read back in blocks of 2048 sectors from sector 1000: the second
    // block, from sector 3048, is the one that fails.
    EXPECT_EQ(run.err, "zxft write: verify could not read back sector 3048 of disk.raw: Input/output error\n");
}

}  // namespace
}  // namespace zxft::cli
