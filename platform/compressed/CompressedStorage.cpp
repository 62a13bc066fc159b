#include "platform/CompressedStorage.h"

#include <cstring>

#include "platform/compressed/Codec.h"
#include "platform/compressed/StreamStorage.h"

namespace zxft {

std::string CompressionSuffix(const std::string& path) {
    std::string l = path;
    for (char& c : l)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const char* suffix : {".gz", ".xz", ".zst"}) {
        const std::size_t n = std::strlen(suffix);
        if (l.size() > n && l.compare(l.size() - n, n, suffix) == 0) return suffix;
    }
    return "";
}

namespace {

// The codec of a suffix; nothing when this build has not its library.
const Codec* CodecOf(const std::string& suffix) {
#ifdef ZXFT_HAVE_ZLIB
    if (suffix == ".gz") return GzipCodec();
#endif
#ifdef ZXFT_HAVE_LZMA
    if (suffix == ".xz") return XzCodec();
#endif
#ifdef ZXFT_HAVE_ZSTD
    if (suffix == ".zst") return ZstdCodec();
#endif
    (void)suffix;
    return nullptr;
}

}  // namespace

bool CompressionBuiltIn(const std::string& suffix) { return CodecOf(suffix) != nullptr; }

std::string CompressedRefusal(const std::string& path, OpenMode mode) {
    const std::string suffix = CompressionSuffix(path);
    if (suffix.empty()) return "";
    if (!CodecOf(suffix)) return "this build does not read or write " + suffix + " images";
    // An image that is changed in place cannot be a stream.
    if (mode == OpenMode::Write || mode == OpenMode::ReadWrite)
        return "a compressed image cannot be changed in place";
    return "";
}

OpenResult CompressingProvider::Open(const std::string& path, OpenMode mode) {
    const std::string suffix = CompressionSuffix(path);
    if (suffix.empty()) return inner_.Open(path, mode);
    std::string refusal = CompressedRefusal(path, mode);
    // No new image is made, nor an old one emptied, that could not be written.
    if (!refusal.empty() && mode == OpenMode::Create) return OpenResult::Refused(std::move(refusal));
    // A file that is not there, or not to be had, is told so first.
    OpenResult file = inner_.Open(path, mode);
    if (!file) return file;
    if (!refusal.empty()) return OpenResult::Refused(std::move(refusal));
    const Codec& codec = *CodecOf(suffix);
    if (mode == OpenMode::Read) return StreamReader(codec, file.Take(), readFailure);
    return StreamWriter(codec, file.Take(), closeFailure);
}

}  // namespace zxft
