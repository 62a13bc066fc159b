// Whether a geometry describes a disk at all: every field at least 1, and
// no more than the HDF header's fields hold (16-bit cylinders, 8-bit heads
// and sectors per track). A geometry of 0 heads puts every zonari at
// sector 0; one cut to its field's width describes another disk.
#pragma once
#include <cstdint>

#include "common/AppState.h"

namespace zxft {

inline constexpr uint32_t kMaxCylinders = 0xFFFF;
inline constexpr uint32_t kMaxHeads = 0xFF;
inline constexpr uint32_t kMaxSectorsPerTrack = 0xFF;

enum class GeometryCheck { Usable, ZeroField, PastHeaderFields };

inline GeometryCheck CheckGeometry(uint32_t cylinders, uint32_t heads, uint32_t sectorsPerTrack) {
    if (cylinders == 0 || heads == 0 || sectorsPerTrack == 0) return GeometryCheck::ZeroField;
    if (cylinders > kMaxCylinders || heads > kMaxHeads || sectorsPerTrack > kMaxSectorsPerTrack)
        return GeometryCheck::PastHeaderFields;
    return GeometryCheck::Usable;
}

inline GeometryCheck CheckGeometry(const AppState& s) {
    return CheckGeometry(s.Cylinders, s.Heads, s.SectorsPerTrack);
}

}  // namespace zxft
