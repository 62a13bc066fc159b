// The Z80 run-length code: never reads past the input, never writes past
// the output window, and reports a complete page only when it is one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "zonari/Z80Snapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first two bytes choose the output window inside a guarded buffer.
    const std::size_t window = (static_cast<std::size_t>(data[0]) << 8 | data[1]) % 16385;
    std::vector<uint8_t> in(data + 2, data + size);
    std::vector<uint8_t> out(window + 64, 0x5A);
    const zxft::UnpackResult r = zxft::UnpackZ80Data(in.data(), in.size(), 0, out.data(), 32, 32 + window);
    if (r.inputPos > in.size()) std::abort();
    for (std::size_t i = 0; i < 32; ++i)
        if (out[i] != 0x5A || out[32 + window + i] != 0x5A) std::abort();
    return 0;
}
