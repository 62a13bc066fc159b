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
//
// A command keeps each image it reads open for its run (keepOpen): every
// later open of the path is that one stream, so that the image is read
// through to prove it whole once, and once more to copy it, not once for
// every look at its header and size.
#pragma once
#include <cstdint>
#include <map>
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

// Why a compressed image cannot be had in mode although its file can: this
// build has not its library, or it would be changed in place; "" for any
// other (and for a path that names no compressed image).
std::string CompressedRefusal(const std::string& path, OpenMode mode);

class StreamSource;

class CompressingProvider : public ForwardingStorageProvider {
public:
    explicit CompressingProvider(StorageProvider& inner);
    ~CompressingProvider() override;
    OpenResult Open(const std::string& path, OpenMode mode) override;

    // Reads a compressed image through once, through every check its codec
    // has, before anything relies on it; Failed with the words when it is
    // damaged, cut or cannot be read. Any other path has nothing to prove.
    IoResult Prove(const std::string& path);

    // Whether a compressed image stays open once read (see above); a new
    // image made under its name ends that.
    bool keepOpen = false;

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

private:
    // The kept stream of path, or a new one; cause, when given, says why none.
    std::shared_ptr<StreamSource> Reader(const std::string& path, std::string* cause = nullptr);
    std::map<std::string, std::shared_ptr<StreamSource>> kept_;
};

}  // namespace zxft
