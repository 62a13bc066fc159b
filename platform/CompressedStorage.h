// Images kept compressed: a path ending in .gz (zlib), .xz (liblzma) or .zst
// (libzstd) is read and written as a stream, with no file of the whole image
// on the way. A backup of
// a mostly empty card is mostly zeros, and zeros cost next to nothing.
//
// Reading goes forward; a read before the last one starts the stream again.
// Writing goes forward only, from byte 0 to the end; a gap is written as
// zeros. The images this program writes carry their length (in the gzip
// header's extra field, the xz index, a zstd skippable frame), so their size
// is known at once; any other is read through once to learn it.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ForwardingStorage.h"
#include "platform/Storage.h"

namespace zxft {

// The compression a name asks for by its last suffix, in either case:
// ".gz", ".xz", ".zst", or "" for none.
std::string CompressionSuffix(const std::string& path);

// Whether this build reads and writes images of a suffix (".gz", ".xz",
// ".zst"): each needs its library at build time.
bool CompressionBuiltIn(const std::string& suffix);

class CompressingProvider : public ForwardingStorageProvider {
public:
    explicit CompressingProvider(StorageProvider& inner) : ForwardingStorageProvider(inner) {}
    std::unique_ptr<Storage> Open(const std::string& path, OpenMode mode) override;

    // The system's words when a compressed image could not be written whole
    // (also its end, written as it closes); empty while every one was.
    std::string closeFailure;
    // The words for the last compressed image that could not be read (a
    // damaged or cut one, found while learning its size).
    std::string readFailure;
    // The length the next image written will have, when it is known before
    // its first byte: written into the head at once, so that a file that
    // cannot be seeked back (standard output) still tells its length. An
    // image that ends at another length is patched as usual, which such a
    // file refuses: it is then told incomplete.
    std::optional<uint64_t> expectedLength;
};

}  // namespace zxft
