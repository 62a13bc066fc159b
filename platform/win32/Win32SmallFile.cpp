#include "platform/SmallFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "common/Utf8Path.h"

namespace zxft {

// Windows has no FIFOs that a name on the command line could give: a file
// is read as it is, never past the limit.
SmallFileResult ReadSmallFile(const std::string& path, uint64_t limit, int writerWaitMs) {
    (void)writerWaitMs;
    SmallFileResult r;
    std::error_code ec;
    if (std::filesystem::is_directory(PathFromUtf8(path), ec)) {
        r.status = SmallFileRead::Failed;
        r.cause = std::strerror(EISDIR);
        return r;
    }
    errno = 0;
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    if (!in) {
        r.status = SmallFileRead::Failed;
        r.cause = errno ? std::strerror(errno) : "it could not be opened";
        return r;
    }
    char block[4096];
    for (;;) {
        in.read(block, sizeof block);
        const std::size_t n = static_cast<std::size_t>(in.gcount());
        if (r.bytes.size() + n > limit) {
            r.bytes.clear();
            r.status = SmallFileRead::TooLong;
            return r;
        }
        r.bytes.insert(r.bytes.end(), block, block + n);
        if (in.eof()) return r;
        if (!in) {
            r.status = SmallFileRead::Failed;
            r.cause = "it could not be read";
            return r;
        }
    }
}

}  // namespace zxft
