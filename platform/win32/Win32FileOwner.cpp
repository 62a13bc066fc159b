// A file made by an elevated program is refused by the file's access list,
// whose words the system gives; there is no one owner to name here.
#include "platform/FileOwner.h"

namespace zxft {

bool OwnedByAdministratorNotUs(const std::string&) { return false; }

}  // namespace zxft
