#include "cli/ImageNames.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/FormatTraits.h"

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

std::string CompressionSuffix(const std::string& path) {
    const std::string l = Lower(path);
    for (const char* suffix : {".gz", ".xz", ".zst"})
        if (EndsWith(l, suffix)) return suffix;
    return "";
}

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
    uint8_t head[9] = {};
    const IoResult read = file->ReadAt(0, head, sizeof head);
    if (read.Failed() && failure) *failure = read.cause.empty() ? "read failed" : read.cause;
    if (!read.Ok()) return std::nullopt;
    if (std::memcmp(head, "RS-IDE", 6) != 0) return std::nullopt;
    return head[8] == 1 ? kFormatHdf256 : kFormatHdf;
}

const char* FormatName(int32_t format) { return ImageTraits(format).Name; }

}  // namespace zxft::cli
