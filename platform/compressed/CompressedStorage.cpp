#include "platform/CompressedStorage.h"

#include <utility>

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

std::unique_ptr<Storage> CompressingProvider::Open(const std::string& path, OpenMode mode) {
    const std::string suffix = CompressionSuffix(path);
    if (suffix.empty()) return inner_.Open(path, mode);
    const Codec* codec = CodecOf(suffix);
    // An image that is changed in place cannot be a stream.
    if (!codec || mode == OpenMode::ReadWrite || mode == OpenMode::Write) return nullptr;
    auto file = inner_.Open(path, mode);
    if (!file) return nullptr;
    if (mode == OpenMode::Read) return StreamReader(*codec, std::move(file), readFailure);
    return StreamWriter(*codec, std::move(file), closeFailure, std::exchange(expectedLength, std::nullopt));
}

}  // namespace zxft
