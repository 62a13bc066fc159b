// The file of init --plan: a few rows of text, read whole before the medium
// is claimed. It may be a FIFO (init --plan <(...)): that is read as a
// stream, and its writer waited for a while, with no lock held meanwhile;
// nothing past a plan's size is read, from a FIFO or a device, and a device
// is refused by its kind.
#pragma once
#include <cstdint>
#include <string>

#include "platform/Storage.h"

namespace zxft::cli {

// Far more than 36 rows of a letter and two numbers, with comments.
inline constexpr uint64_t kPlanFileLimit = 65536;
// How long a FIFO's writer is waited for.
inline constexpr int kPlanWriterWaitMs = 5000;

// The text of the plan at path; false after the message (which names the
// file and why).
bool ReadPlanFile(StorageProvider& storage, const std::string& path, std::string& text);

}  // namespace zxft::cli
