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

IoResult FilesystemStorageProvider::ListFolder(const std::string& folder,
                                              std::vector<std::string>& names) {
    names.clear();
    std::error_code ec;
    std::filesystem::directory_iterator it(PathFromUtf8(folder), ec), end;
    for (; !ec && it != end; it.increment(ec)) names.push_back(Utf8FromPath(it->path().filename()));
    if (ec) return IoResult::Refused(0, ec.message());
    return {};
}

}  // namespace zxft
