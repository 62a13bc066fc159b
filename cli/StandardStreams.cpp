#include "cli/StandardStreams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/CompressedStorage.h"
#include "platform/Terminal.h"
#include "platform/UnnamedFile.h"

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

InputRead StandardStreamsProvider::ReadInput(uint64_t limit) {
    if (inputTooLong_) return InputRead::TooLong;
    if (input_ || !inputCause_.empty()) return input_ ? InputRead::Whole : InputRead::Failed;
    // /dev/zero or /dev/urandom would fill the temporary folder up to the
    // limit, and a terminal would wait for an image to be typed.
    if (StdinIsCharacterDevice()) {
        inputCause_ = "it is a character device, not an image";
        return InputRead::Failed;
    }
    UnnamedFile file = MakeUnnamedFile();
    if (!file.storage) {
        inputCause_ = "it could not be kept in the temporary folder " + file.folder + ": " + file.cause;
        return InputRead::Failed;
    }
    SetBinaryStdio();
    const Spooled kept = SpoolStream(stdin, *file.storage, limit);
    switch (kept.outcome) {
        case InputRead::Whole:
            input_ = std::move(file.storage);
            inputLength_ = kept.length;
            break;
        case InputRead::TooLong:
            inputTooLong_ = true;
            inputCause_ = limit == kLongestImage
                              ? "it is longer than the longest image, " + LongestImageText()
                              : "longer than " + std::to_string(limit) + " bytes";
            break;
        case InputRead::Failed:
            inputCause_ = kept.notKept ? "it could not be kept in the temporary folder " +
                                             file.folder + ": " + kept.cause
                                       : kept.cause;
            break;
    }
    return kept.outcome;
}

OpenResult StandardStreamsProvider::Open(const std::string& path, OpenMode mode) {
    if (!IsStreamPath(path)) return inner_.Open(path, mode);
    if (mode == OpenMode::Create) {
        SetBinaryStdio();
        return std::make_unique<StdoutStorage>();
    }
    if (mode != OpenMode::Read) return OpenResult::Refused("a stream cannot be changed in place");
    ReadInput(kLongestImage);
    if (!input_) return OpenResult::Refused(inputCause_);
    return std::make_unique<SpooledImage>(input_, inputLength_);
}

}  // namespace zxft::cli
