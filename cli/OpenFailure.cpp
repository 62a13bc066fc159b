#include "cli/OpenFailure.h"

#include "cli/Cli.h"

namespace zxft::cli {

int OpenFailed(const std::string& path, OpenMode mode, const std::string& cause) {
    const char* verb = mode == OpenMode::Read ? "read" : mode == OpenMode::Create ? "create" : "write";
    // A file that opened but could not be read whole has no words of its own.
    return Failed(std::string("cannot ") + verb + " " + path + ": " +
                  (cause.empty() ? "it could not be opened" : cause));
}

}  // namespace zxft::cli
