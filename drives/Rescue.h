// Reading a failing drive into an image past its bad sectors, as GNU
// ddrescue does for PC disks: a request that fails is read again sector by
// sector, a sector that still fails is left as zeros in the image and
// marked bad in the map, and the read goes on to the end. The map (in
// ddrescue's format, see RescueMap.h) is rewritten every few seconds and at
// the end, each time after the image's sectors it counts as rescued have
// reached the disk, so a killed rescue loses nothing: run again with the
// map, it reads only what the map does not hold as rescued.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/AppState.h"
#include "drives/RescueMap.h"
#include "drives/SectorRanges.h"
#include "drives/Transfer.h"
#include "platform/Services.h"

namespace zxft {

struct RescueOptions {
    std::string mapPath;
    // Passes over the sectors still bad after the first one.
    uint32_t retries = 0;
    // The sectors to read, in drive sectors; empty: the range of s
    // (StartSector and SectorCount). Whatever lies outside stays zeros in
    // the image and untried in the map (the sectors no file uses, say).
    std::vector<SectorRange> ranges;
    uint32_t blockSectors = 2048;
    // How often the map is rewritten while the rescue runs.
    uint64_t saveEveryMs = 5000;
    // A millisecond clock; a steady one when not given.
    std::function<uint64_t()> nowMs;
};

enum class RescueMapProblem {
    None,
    Unreadable,   // the map exists but could not be read
    NotAMap,      // its text is not a mapfile
    NoImage,      // a map without its image: what it counts as rescued is nowhere
    WriteFailed,  // the map could not be written: the rescue stopped there
};

struct RescueResult {
    // The read: its end (Complete, Stopped, TargetShort, or one of the
    // refusals before anything was read), the sectors the image holds.
    TransferResult transfer;
    RescueMapProblem mapProblem = RescueMapProblem::None;
    std::string mapCause;          // why (the system's words, or the line of the map)
    bool resumed = false;          // an existing map was taken up
    uint64_t readThisRun = 0;      // sectors rescued by this run
    std::vector<SectorRange> bad;  // sectors of the ranges that are still not rescued
    uint64_t BadSectors() const {
        uint64_t n = 0;
        for (const auto& b : bad) n += b.count;
        return n;
    }
};

// s gives the drive, StartSector, SectorCount, the image's format and
// geometry, as ReadDriveToImage takes them.
RescueResult RescueDriveToImage(AppState& s, Services& svc, const std::string& imagePath,
                                TransferFeedback& fb, const RescueOptions& opt);

}  // namespace zxft
