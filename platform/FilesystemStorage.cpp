#include "platform/FilesystemStorage.h"

#include <filesystem>
#include <system_error>

#include "common/Utf8Path.h"

namespace zxft {

IoResult FilesystemStorageProvider::MakeFolders(const std::string& folder) {
    std::error_code ec;
    const std::filesystem::path path = PathFromUtf8(folder);
    if (std::filesystem::is_directory(path, ec)) return {};
    if (std::filesystem::create_directories(path, ec) || std::filesystem::is_directory(path, ec))
        return {};
    return IoResult::Refused(0, ec ? ec.message() : std::string("a file of that name is in the way"));
}

}  // namespace zxft
