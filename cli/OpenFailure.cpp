#include "cli/OpenFailure.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cli/Cli.h"
#include "cli/ImageNames.h"
#include "platform/CompressedStorage.h"
#include "platform/FileOwner.h"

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
    if (std::filesystem::is_directory(path, ec)) return std::strerror(EISDIR);
    if (mode == OpenMode::Read) return CauseOfFopen(path, "rb", false);
    if (std::filesystem::exists(path, ec)) return CauseOfFopen(path, "r+b", false);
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

int OpenFailed(const std::string& path, OpenMode mode, std::optional<Msg> desktop) {
    const char* verb = mode == OpenMode::Read ? "read" : mode == OpenMode::Create ? "create" : "write";
    std::string cause = OpenCause(path, mode);
    // An image made with sudo cannot be changed without it: say whose it is.
    if (!cause.empty() && mode != OpenMode::Read && OwnedByAdministratorNotUs(path))
        cause += " (the image belongs to root: it was made with sudo)";
    if (cause.empty()) cause = CompressedCause(path, mode);
    if (cause.empty()) cause = "it could not be opened";
    const std::string text = std::string("cannot ") + verb + " " + path + ": " + cause;
    return desktop ? FailedWith(text, *desktop) : Failed(text);
}

int VolumeOpenFailed(const std::string& path, OpenMode mode) {
    if (const std::string why = CompressedCause(path, mode); !why.empty())
        return FailedWith("cannot open " + path + ": " + why, Msg::AccessDeniedWarning);
    // A path the system does not know was opened through another seam (in
    // memory, in the tests): the system's words would not be about it.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) || OpenCause(path, mode).empty())
        return Report(Msg::AccessDeniedWarning);
    return OpenFailed(path, mode == OpenMode::Read ? OpenMode::Read : OpenMode::Write,
                      Msg::AccessDeniedWarning);
}

}  // namespace zxft::cli
