#include "cli/StandardStreams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/BufferStorage.h"
#include "platform/CompressedStorage.h"
#include "platform/Terminal.h"

namespace zxft::cli {

namespace {

// Standard output from its first byte on: a write anywhere but at the end
// of what went before is refused, as nothing can be taken back.
class StdoutStorage : public Storage {
public:
    IoResult ReadAt(uint64_t, void*, std::size_t) override {
        return IoResult::Refused(0, "standard output cannot be read");
    }
    IoResult WriteAt(uint64_t offset, const void* buffer, std::size_t n) override {
        if (offset != written_) return IoResult::Refused(0, "standard output cannot be seeked");
        errno = 0;
        const std::size_t put = std::fwrite(buffer, 1, n, stdout);
        written_ += put;
        if (put == n) return IoResult::Moved(n);
        return IoResult::Refused(put, errno ? std::strerror(errno) : "write failed");
    }
    IoResult Size() override { return IoResult::Moved(written_); }
    IoResult Flush() override {
        errno = 0;
        if (std::fflush(stdout) == 0) return {};
        return IoResult::Refused(0, errno ? std::strerror(errno) : "write failed");
    }

private:
    uint64_t written_ = 0;
};

}  // namespace

bool IsStreamPath(const std::string& path) {
    if (path == "-") return true;
    const std::string suffix = CompressionSuffix(path);
    return !suffix.empty() && path == "-" + suffix;
}

InputRead ReadBoundedStdin(std::vector<uint8_t>& bytes, uint64_t limit) {
    SetBinaryStdio();
    uint8_t block[65536];
    for (;;) {
        const std::size_t n = std::fread(block, 1, sizeof block, stdin);
        if (bytes.size() + n > limit) return InputRead::TooLong;
        bytes.insert(bytes.end(), block, block + n);
        if (n < sizeof block) return std::ferror(stdin) ? InputRead::Failed : InputRead::Whole;
    }
}

InputRead StandardStreamsProvider::ReadInput(uint64_t limit) {
    if (inputTooLong_) return InputRead::TooLong;
    if (input_ || !inputCause_.empty()) return input_ ? InputRead::Whole : InputRead::Failed;
    // /dev/zero or /dev/urandom would fill the memory up to the limit, and
    // a terminal would wait for an image to be typed.
    if (StdinIsCharacterDevice()) {
        inputCause_ = "it is a character device, not an image";
        return InputRead::Failed;
    }
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    errno = 0;
    const InputRead r = ReadBoundedStdin(*bytes, limit);
    switch (r) {
        case InputRead::Whole: input_ = std::move(bytes); break;
        case InputRead::TooLong:
            inputTooLong_ = true;
            inputCause_ = "longer than " + std::to_string(limit) + " bytes";
            break;
        case InputRead::Failed:
            inputCause_ = errno ? std::strerror(errno) : "standard input could not be read";
            break;
    }
    return r;
}

OpenResult StandardStreamsProvider::Open(const std::string& path, OpenMode mode) {
    if (!IsStreamPath(path)) return inner_.Open(path, mode);
    if (mode == OpenMode::Create) {
        SetBinaryStdio();
        return std::make_unique<StdoutStorage>();
    }
    if (mode != OpenMode::Read) return OpenResult::Refused("a stream cannot be changed in place");
    ReadInput(UINT64_MAX);
    if (!input_) return OpenResult::Refused(inputCause_);
    return std::make_unique<BufferStorage>(input_);
}

}  // namespace zxft::cli
