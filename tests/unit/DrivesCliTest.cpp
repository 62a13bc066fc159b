// zxft drives lists what the drive seam lists, each line as the drive list
// shows it and the product text after it.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "cli/Cli.h"
#include "platform/headless/MemoryStorage.h"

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
    Services services{storage, drives};
    Context ctx;
    ctx.services = &services;

    std::ostringstream out;
    auto* old = std::cout.rdbuf(out.rdbuf());
    const int rc = CmdDrives(ctx);
    std::cout.rdbuf(old);

    EXPECT_EQ(rc, kExitOk);
    std::string expected;
    for (int d = 0; d < 10; ++d)
        expected += d == 2 ? "2: Removable, 1000944 sectors = 488 MB  CF CARD\n"
                           : std::to_string(d) + ":  - - - -\n";
    EXPECT_EQ(out.str(), expected);
}

}  // namespace
}  // namespace zxft::cli
