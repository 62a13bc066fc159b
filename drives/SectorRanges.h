// A list of sector ranges a transfer is to move and nothing else: sorted,
// merged and counted in the sectors of the source the transfer reads (a
// drive's device sectors, an image's sectors after its header). What lies
// between two ranges is not read, and in a new image file it stays a hole.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

namespace zxft {

struct SectorRange {
    uint64_t first = 0;
    uint64_t count = 0;
    uint64_t End() const { return first + count; }
    bool operator==(const SectorRange&) const = default;
};

using SectorRanges = std::vector<SectorRange>;

// Sorted by first sector, touching or overlapping ranges made one, empty ones dropped.
inline SectorRanges MergeRanges(SectorRanges ranges) {
    std::sort(ranges.begin(), ranges.end(),
              [](const SectorRange& a, const SectorRange& b) { return a.first < b.first; });
    SectorRanges merged;
    for (const SectorRange& r : ranges) {
        if (r.count == 0) continue;
        if (!merged.empty() && r.first <= merged.back().End())
            merged.back().count = std::max(merged.back().End(), r.End()) - merged.back().first;
        else
            merged.push_back(r);
    }
    return merged;
}

// The parts of merged ranges inside [first, first + count), counted from
// first: the sectors of a transfer whose range starts there.
inline SectorRanges RangesWithin(const SectorRanges& ranges, uint64_t first, uint64_t count) {
    SectorRanges inside;
    const uint64_t end = first + count;
    for (const SectorRange& r : ranges) {
        const uint64_t from = std::max(r.first, first), to = std::min(r.End(), end);
        if (from < to) inside.push_back({from - first, to - from});
    }
    return inside;
}

inline uint64_t SectorsIn(const SectorRanges& ranges) {
    uint64_t n = 0;
    for (const SectorRange& r : ranges) n += r.count;
    return n;
}

}  // namespace zxft
