// Windows has no filesystem in user space that this program serves: the
// command line says so instead of mounting.
#include "platform/FolderMount.h"

namespace zxft {

bool FolderMountBuiltIn() { return false; }

MountRun ServeFolder(MountedFolder&, const MountRequest&) {
    return MountRun{false, "this build cannot mount"};
}

}  // namespace zxft
