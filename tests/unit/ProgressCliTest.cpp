// The progress line fits the terminal it is drawn on: never as wide as the
// terminal (a full last column wraps on some), the bar giving way first.
#include <gtest/gtest.h>

#include <string>

#include "cli/Progress.h"

namespace zxft::cli {
namespace {

TEST(ProgressLine, FitsTheTerminalsWidth) {
    const struct Case {
        int columns;
        std::string line;
    } cases[] = {
        {80, "[###############...............]  50%     12.5 MB/s  0:01:05 left"},
        {66, "[###############...............]  50%     12.5 MB/s  0:01:05 left"},
        {65, "[##############...............]  50%     12.5 MB/s  0:01:05 left"},
        {46, "[#####.....]  50%     12.5 MB/s  0:01:05 left"},
        // Too narrow for a bar of 10 and the time left: the time goes.
        {45, "[###########............]  50%     12.5 MB/s"},
        {31, "[###########............]  50%"},
        {30, "[###########...........]  50%"},
        {18, "[#####.....]  50%"},
        {17, " 50%"},
        {3, " 5"},
        {0, ""},
    };
    for (const Case& c : cases) {
        const std::string line = ProgressBarLine(500, 1000, 12.5e6, 65, c.columns);
        EXPECT_EQ(line, c.line) << c.columns;
        EXPECT_LT(static_cast<int>(line.size()), std::max(c.columns, 1)) << c.columns;
    }
    // The ends of a transfer: an empty and a full bar.
    EXPECT_EQ(ProgressBarLine(0, 10, 0, 0, 80).substr(0, 12), "[...........");
    EXPECT_EQ(ProgressBarLine(10, 10, 0, 0, 80).substr(0, 37), "[##############################] 100%");
}

}  // namespace
}  // namespace zxft::cli
