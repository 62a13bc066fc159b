#include "platform/FilesystemStorage.h"

#include <filesystem>
#include <system_error>

namespace zxft {

IoResult FilesystemStorageProvider::MakeFolders(const std::string& folder) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return {};
    if (std::filesystem::create_directories(folder, ec) || std::filesystem::is_directory(folder, ec))
        return {};
    return IoResult::Refused(0, ec ? ec.message() : std::string("a file of that name is in the way"));
}

}  // namespace zxft
