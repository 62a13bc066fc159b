// zxft drives lists what the drive seam lists, each line as the drive list
// shows it and the product text after it.
#include <gtest/gtest.h>

#include <string>

#include "cli/Cli.h"
#include "platform/headless/MemoryStorage.h"
#include "tests/support/CliInProcess.h"

namespace zxft::cli {
namespace {

TEST(DrivesCli, ListsEveryDriveOfTheSeamWithItsDescription) {
    MemoryStorageProvider storage;
    MemoryDriveProber drives;
    drives.answers[2].answered = true;
    drives.answers[2].byteLength = 1000944ull * 512;
    drives.answers[2].removable = true;
    drives.answers[2].hasProductId = true;
    drives.answers[2].productId = "CF CARD";
    drives.answers[2].transport = "usb";
    // The disk the system runs from is marked so, whatever else it is.
    drives.answers[5].answered = true;
    drives.answers[5].byteLength = 4096ull * 512;
    drives.answers[5].systemDisk = true;
    drives.answers[5].transport = "nvme";
    Services services{storage, drives};
    const test::CliRun run = test::RunCliInProcess(services, {"drives"});

    EXPECT_EQ(run.rc, kExitOk);
    std::string expected;
    for (int d = 0; d < 10; ++d)
        expected += d == 2   ? "2: Removable, 1000944 sectors = 488 MB  CF CARD  (removable, usb)\n"
                    : d == 5 ? "5: 4096 sectors = 2 MB  (system disk, nvme)\n"
                             : std::to_string(d) + ":  - - - -\n";
    EXPECT_EQ(run.out, expected);
}

}  // namespace
}  // namespace zxft::cli
