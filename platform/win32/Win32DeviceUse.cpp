// Windows refuses raw writes into a volume it has mounted by itself; the
// command line asks nothing more of it here yet.
#include "platform/DeviceUse.h"

namespace zxft {

std::vector<std::string> MountsOnDevice(const std::string&) { return {}; }
void DropDeviceCache(const std::string&) {}

}  // namespace zxft
