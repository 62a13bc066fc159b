#include "cli/ImageNames.h"

#include <algorithm>
#include <cstring>

#include "common/FormatTraits.h"
#include "drives/HdfHeader.h"
#include "drives/ImageOpen.h"
#include "platform/CompressedStorage.h"

namespace zxft::cli {

namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool EndsWith(const std::string& s, const char* end) {
    const std::size_t n = std::strlen(end);
    return s.size() > n && s.compare(s.size() - n, n, end) == 0;
}

}  // namespace

std::optional<int32_t> FormatFromName(const std::string& path) {
    std::string l = Lower(path);
    l.resize(l.size() - CompressionSuffix(path).size());
    if (EndsWith(l, ".hdf")) return kFormatHdf;
    for (const char* raw : {".raw", ".img", ".bin"})
        if (EndsWith(l, raw)) return kFormatRaw;
    return std::nullopt;
}

std::optional<int32_t> FormatFromHeader(StorageProvider& storage, const std::string& path,
                                        std::string* failure) {
    // Only a file has a header; opening a FIFO or a device to look would wait
    // on it or read a medium.
    const TargetKind kind = storage.KindOf(path);
    if (kind != TargetKind::File) return std::nullopt;
    auto file = storage.Open(path, OpenMode::Read);
    if (!file) return std::nullopt;
    uint8_t head[kHdfHeaderSize] = {};
    const IoResult read = file->ReadAt(0, head, sizeof head);
    if (read.Failed()) {
        if (failure) *failure = read.cause.empty() ? "read failed" : read.cause;
        return std::nullopt;
    }
    // A file shorter than a header still names its kind by what it holds,
    // as it does when it is opened.
    return KindNamedByHeader(head, std::min<std::size_t>(read.bytes, sizeof head));
}

const char* FormatName(int32_t format) { return ImageTraits(format).Name; }

}  // namespace zxft::cli
