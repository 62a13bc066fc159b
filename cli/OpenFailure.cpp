#include "cli/OpenFailure.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cli/Cli.h"
#include "cli/ImageNames.h"
#include "common/Utf8Path.h"
#include "platform/CompressedStorage.h"

namespace zxft::cli {

namespace {

// Asks the C library to open it the same way and keeps its errno; a file
// that did not exist before is not left behind.
std::string CauseOfFopen(const std::string& path, const char* how, bool removeIfMade) {
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), how);
    if (f) {
        std::fclose(f);
        if (removeIfMade) std::remove(path.c_str());
        return "";
    }
    return errno ? std::strerror(errno) : "cannot be opened";
}

}  // namespace

std::string OpenCause(const std::string& path, OpenMode mode) {
    std::error_code ec;
    if (std::filesystem::is_directory(PathFromUtf8(path), ec)) return std::strerror(EISDIR);
    if (mode == OpenMode::Read) return CauseOfFopen(path, "rb", false);
    if (std::filesystem::exists(PathFromUtf8(path), ec)) return CauseOfFopen(path, "r+b", false);
    if (mode != OpenMode::Create) return std::strerror(ENOENT);
    return CauseOfFopen(path, "ab", true);
}

// Why a compressed image cannot be opened so when its file can: this build
// has not the library, or the image would be changed in place.
std::string CompressedCause(const std::string& path, OpenMode mode) {
    const std::string suffix = CompressionSuffix(path);
    if (suffix.empty()) return "";
    if (!CompressionBuiltIn(suffix)) return "this build does not read or write " + suffix + " images";
    if (mode == OpenMode::Write || mode == OpenMode::ReadWrite)
        return "a compressed image cannot be changed in place";
    return "";
}

int OpenFailed(const std::string& path, OpenMode mode) {
    const char* verb = mode == OpenMode::Read ? "read" : mode == OpenMode::Create ? "create" : "write";
    std::string cause = OpenCause(path, mode);
    if (cause.empty()) cause = CompressedCause(path, mode);
    if (cause.empty()) cause = "it could not be opened";
    return Failed(std::string("cannot ") + verb + " " + path + ": " + cause);
}

}  // namespace zxft::cli
