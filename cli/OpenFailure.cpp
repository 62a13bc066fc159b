#include "cli/OpenFailure.h"

#include "cli/Cli.h"
#include "platform/CompressedStorage.h"
#include "platform/FileOwner.h"

namespace zxft::cli {

int OpenFailed(const std::string& path, OpenMode mode, const std::string& cause,
               std::optional<Msg> desktop) {
    const char* verb = mode == OpenMode::Read ? "read" : mode == OpenMode::Create ? "create" : "write";
    // A file that opened but could not be read whole has no words of its own.
    std::string why = cause.empty() ? "it could not be opened" : cause;
    // An image made with sudo cannot be changed without it: say whose it is.
    if (!cause.empty() && mode != OpenMode::Read && OwnedByAdministratorNotUs(path))
        why += " (the image belongs to root: it was made with sudo)";
    const std::string text = std::string("cannot ") + verb + " " + path + ": " + why;
    return desktop ? FailedWith(text, *desktop) : Failed(text);
}

int VolumeOpenFailed(const std::string& path, OpenMode mode, const std::string& cause) {
    if (const std::string why = CompressedRefusal(path, mode); !why.empty())
        return FailedWith("cannot open " + path + ": " + why, Msg::AccessDeniedWarning);
    // A path opened through another seam (in memory, in the tests) has no
    // words of the system's: they would not be about it.
    if (cause.empty()) return Report(Msg::AccessDeniedWarning);
    return OpenFailed(path, mode == OpenMode::Read ? OpenMode::Read : OpenMode::Write, cause,
                      Msg::AccessDeniedWarning);
}

}  // namespace zxft::cli
