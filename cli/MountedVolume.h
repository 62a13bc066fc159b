// The volume as the mounted folder answers for it: the core's folder view
// (VolumeTree) for what is shown, import and erase for what changes. A
// test asks it as the system would, without mounting anything.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "platform/FolderMount.h"

namespace zxft::cli {

// The folder of a volume open in ctx (its claim held there). writable: the
// import folder is there, and rm erases. whole, where given, tells whether
// every catalogue was read whole (a zonari whose one was not is not shown).
std::unique_ptr<MountedFolder> VolumeFolderOf(Context& ctx, bool writable, bool* whole = nullptr);

}  // namespace zxft::cli
