// A size in bytes as people read it on a card's label: decimal units, whole
// numbers ("612 MB", "32 GB"), bytes below a kilobyte.
#pragma once
#include <cstdint>
#include <string>

namespace zxft {

inline std::string SizeText(uint64_t bytes) {
    struct Unit { uint64_t size; const char* name; };
    for (const Unit u : {Unit{1'000'000'000'000ull, " TB"}, Unit{1'000'000'000ull, " GB"},
                         Unit{1'000'000ull, " MB"}, Unit{1000ull, " KB"}}) {
        // Ten of a unit before it is used, so that 4.3 GB reads as 4294 MB.
        if (bytes >= 10 * u.size) return std::to_string(bytes / u.size) + u.name;
    }
    return bytes >= 1000 ? std::to_string(bytes / 1000) + " KB" : std::to_string(bytes) + " bytes";
}

}  // namespace zxft
