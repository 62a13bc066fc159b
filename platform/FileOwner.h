// Who owns a file, where it explains a refusal: an image made with sudo
// belongs to root, and the same user without sudo may then not change it.
#pragma once
#include <string>

namespace zxft {

// Whether the file at path belongs to the administrator (root) while this
// program runs as another user. False where the system has no such owner.
bool OwnedByAdministratorNotUs(const std::string& path);

}  // namespace zxft
