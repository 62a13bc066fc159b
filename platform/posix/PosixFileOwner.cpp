#include "platform/FileOwner.h"

#include <sys/stat.h>
#include <unistd.h>

namespace zxft {

bool OwnedByAdministratorNotUs(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && st.st_uid == 0 && ::geteuid() != 0;
}

}  // namespace zxft
