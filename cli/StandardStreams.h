// Standard output and standard input as images, as dd users expect of "-":
// `read DEV -` and `convert SRC -` write the image to standard output,
// `write - DEV` reads one from standard input. A stream cannot be seeked
// back, so what goes out is written from its first byte to its last (an
// HDF header first, from the geometry, which is known before the data);
// what comes in is read whole first, into an unnamed temporary file (see
// cli/InputSpool.h), so that its size and header can be known before the
// drive is touched.
//
// The path is "-", or "-.gz", "-.xz", "-.zst" under --compress: the
// compressing layer above takes the suffix as it takes a file's.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "cli/InputSpool.h"
#include "platform/ForwardingStorage.h"

namespace zxft::cli {

// "-", or "-" and a compression suffix.
bool IsStreamPath(const std::string& path);

class StandardStreamsProvider : public ForwardingStorageProvider {
public:
    explicit StandardStreamsProvider(StorageProvider& inner) : ForwardingStorageProvider(inner) {}
    // Create: standard output, written in order; Read: the bytes of
    // standard input, read whole at the first open.
    OpenResult Open(const std::string& path, OpenMode mode) override;
    // Reads standard input block by block into an unnamed temporary file,
    // at most limit bytes, for the opens that follow: a stream that does
    // not end (yes) is stopped there, TooLong. Once read (or refused) it is
    // not read again. The first open reads it up to the longest image there
    // is (kLongestImage) when nothing called this before.
    InputRead ReadInput(uint64_t limit);
    // Why standard input could not be had; empty while it could.
    const std::string& InputCause() const { return inputCause_; }
    // A stream is nothing to replace, claim or lock, and no file another
    // path could name.
    TargetKind KindOf(const std::string& path) override {
        return IsStreamPath(path) ? TargetKind::Missing : inner_.KindOf(path);
    }
    std::optional<FileIdentity> Identify(const std::string& path) override {
        if (IsStreamPath(path)) return std::nullopt;
        return inner_.Identify(path);
    }
    std::optional<FileIdentity> BackingIdentity(const std::string& path) override {
        if (IsStreamPath(path)) return std::nullopt;
        return inner_.BackingIdentity(path);
    }

private:
    // The temporary file that holds standard input once it is read whole.
    std::shared_ptr<Storage> input_;
    uint64_t inputLength_ = 0;
    // Why standard input could not be read; empty until it failed.
    std::string inputCause_;
    bool inputTooLong_ = false;
};

}  // namespace zxft::cli
