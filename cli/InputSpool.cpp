#include "cli/InputSpool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/Terminal.h"

namespace zxft::cli {

std::string LongestImageText() {
    return std::to_string(kLongestImage) + " bytes (" + std::to_string(kMaxCylinders) +
           " cylinders of " + std::to_string(kMaxHeads) + " heads and " +
           std::to_string(kMaxSectorsPerTrack) + " sectors of 512 bytes, after an HDF header)";
}

Spooled SpoolStream(std::FILE* in, Storage& file, uint64_t limit) {
    // One block in memory at a time, whatever the stream's length.
    std::vector<uint8_t> block(kSpoolBlock);
    Spooled s;
    for (;;) {
        if (InterruptRequested()) {
            s.outcome = InputRead::Failed;
            s.cause = "interrupted";
            return s;
        }
        errno = 0;
        const std::size_t n = std::fread(block.data(), 1, block.size(), in);
        const bool failed = std::ferror(in) != 0;
        const int readError = errno;
        // What is kept never passes the limit, so the room left is limit - length.
        if (n > limit - s.length) {
            s.outcome = InputRead::TooLong;
            return s;
        }
        if (n) {
            const IoResult put = file.WriteAt(s.length, block.data(), n);
            if (!put.Ok()) {
                s.outcome = InputRead::Failed;
                s.cause = CauseOf(put);
                s.notKept = true;
                return s;
            }
            s.length += n;
        }
        if (failed) {
            s.outcome = InputRead::Failed;
            s.cause = readError ? std::strerror(readError) : "standard input could not be read";
            return s;
        }
        if (n < block.size()) return s;
    }
}

IoResult SpooledImage::ReadAt(uint64_t offset, void* buffer, std::size_t n) {
    const uint64_t there = offset >= length_ ? 0 : std::min<uint64_t>(n, length_ - offset);
    if (there == 0) return n == 0 ? IoResult::Moved(0) : IoResult::Ended(0);
    IoResult r = file_->ReadAt(offset, buffer, static_cast<std::size_t>(there));
    if (r.Ok() && there < n) return IoResult::Ended(r.bytes);
    return r;
}

}  // namespace zxft::cli
