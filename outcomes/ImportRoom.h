// The words of an import's table of room per zonari: a table for the
// command line, and one line a zonari for the desktop's end box.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "zonari/ImportPlan.h"

namespace zxft {

// "fits", "does not fit: 212 KB short", "does not fit: 2 catalogue slots
// short" (or both), or that the zonari's free room cannot be told.
std::string RoomVerdict(const ZonariRoom& row, uint32_t sectorsPerKb);

// A heading and a line a zonari, the figures in columns:
// "R           3             140           100  does not fit: 20 KB short".
std::vector<std::string> ImportRoomTable(const std::vector<ZonariRoom>& rows, uint32_t sectorsPerKb);

// "R: 3 files, 140 sectors needed, 100 sectors free, does not fit: 20 KB short".
std::string ImportRoomLine(const ZonariRoom& row, uint32_t sectorsPerKb);

}  // namespace zxft
