// The five layouts a volume test runs over, named as ctest lists them.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "tests/support/VolumeBuilder.h"

namespace zxft::test {

inline auto EveryLayout() {
    return testing::Values(Layout::Raw, Layout::Hdf, Layout::Hdf256, Layout::EightBitDrive,
                           Layout::Drive512);
}

inline std::string LayoutName(const testing::TestParamInfo<Layout>& i) {
    static const char* const kNames[] = {"Raw", "Hdf", "Hdf256", "EightBitDrive", "Drive512"};
    return kNames[static_cast<int>(i.param)];
}

}  // namespace zxft::test
