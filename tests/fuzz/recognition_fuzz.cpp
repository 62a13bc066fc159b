// The first bytes of a drive or an image: medium recognition and the
// geometry and count an image's header gives.
#include <cstdint>
#include <cstring>

#include "drives/ImageOpen.h"
#include "drives/Recognition.h"

using namespace zxft;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::array<uint8_t, kSectorBufferSize> b{};
    std::memcpy(b.data(), data, size < b.size() ? size : b.size());
    RecogniseDriveMedium(b);
    for (int32_t format : {kFormatRaw, kFormatHdf, kFormatHdf256}) {
        for (uint32_t start : {0u, 128u, 4096u}) RecogniseImageMedium(b, start, format);
        // The file's length comes from outside too: take it from the input.
        uint64_t n = size;
        if (size >= 8) std::memcpy(&n, data + size - 8, 8);
        MeasureImage(b, n, format);
        MeasureImage(b, size, format);
    }
    return 0;
}
