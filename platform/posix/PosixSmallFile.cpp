#include "platform/SmallFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zxft {

namespace {

SmallFileResult Refused(int e) {
    SmallFileResult r;
    r.status = SmallFileRead::Failed;
    r.cause = std::strerror(e);
    return r;
}

// Waits for fd to have bytes or an end: up to ms milliseconds (-1: as long
// as it takes). False when the time ran out first.
bool Ready(int fd, int ms) {
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int n = ::poll(&p, 1, ms);
        if (n > 0) return true;
        if (n == 0) return false;
        if (errno != EINTR) return true;  // the read that follows says why
    }
}

}  // namespace

SmallFileResult ReadSmallFile(const std::string& path, uint64_t limit, int writerWaitMs) {
    // Without O_NONBLOCK the open of a FIFO waits for a writer, for ever if
    // none comes; with it the open returns at once. poll then tells when a
    // writer has written or gone (until a first writer comes, it waits),
    // and a read with none written says whether one is there (EAGAIN) or
    // not (end of file).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Refused(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return Refused(e);
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return Refused(EISDIR);
    }
    // A FIFO's writer, once there, is waited for as long as it stays: it
    // may be slow to write. Until one comes, only writerWaitMs.
    bool writer = !S_ISFIFO(st.st_mode);
    SmallFileResult r;
    uint8_t block[4096];
    for (;;) {
        const bool ready = Ready(fd, writer ? -1 : writerWaitMs);
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            writer = true;  // there, and not written yet
            continue;
        }
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            return Refused(e);
        }
        if (n == 0) {
            // No bytes and no writer: one that came and went ends the
            // stream (poll said so); with the time run out, none came.
            if (!ready && !writer) r.status = SmallFileRead::NoWriter;
            break;
        }
        writer = true;
        if (r.bytes.size() + static_cast<std::size_t>(n) > limit) {
            ::close(fd);
            r.bytes.clear();
            r.status = SmallFileRead::TooLong;
            return r;
        }
        r.bytes.insert(r.bytes.end(), block, block + n);
    }
    ::close(fd);
    return r;
}

}  // namespace zxft
