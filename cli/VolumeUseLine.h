// The line and the JSON members info and ls give for the sectors a volume uses.
#pragma once
#include <string>

#include "zonari/UsedSectors.h"

namespace zxft::cli {

// "Used by the volume: 612 MB of 32 GB", or why it cannot be told.
std::string UsedByVolumeLine(const VolumeUse& use);

// ,"usedBytes":N,"volumeBytes":N (null for a volume whose use cannot be told).
std::string UsedByVolumeJson(const VolumeUse& use);

// A volume whose use could not be read whole: the box and the line that
// names the table or catalogue and the cause, as ls tells a short read.
// Returns the exit code.
int FailedUseRead(const AppState& s, const VolumeUse& use);

}  // namespace zxft::cli
