#include "cli/BufferStorage.h"

#include <cstring>

namespace zxft::cli {

IoResult BufferStorage::ReadAt(uint64_t offset, void* buffer, std::size_t n) {
    const auto& b = *bytes_;
    const std::size_t there = offset >= b.size() ? 0 : static_cast<std::size_t>(std::min<uint64_t>(n, b.size() - offset));
    if (there) std::memcpy(buffer, b.data() + offset, there);
    return there == n ? IoResult::Moved(n) : IoResult::Ended(there);
}

IoResult BufferStorage::WriteAt(uint64_t offset, const void* buffer, std::size_t n) {
    auto& b = *bytes_;
    // Memory for a file past what a PC file may hold is no place to write.
    if (offset > (uint64_t{1} << 40) || n > (std::size_t{1} << 30))
        return IoResult::Refused(0, "File too large");
    if (offset + n > b.size()) b.resize(static_cast<std::size_t>(offset + n));
    if (n) std::memcpy(b.data() + offset, buffer, n);
    return IoResult::Moved(n);
}

OpenResult CapturingProvider::Open(const std::string& path, OpenMode mode) {
    if (mode != OpenMode::Create) return inner_.Open(path, mode);
    created.push_back({path, std::make_shared<std::vector<uint8_t>>()});
    return std::make_unique<BufferStorage>(created.back().bytes);
}

OpenResult StdinProvider::Open(const std::string& path, OpenMode mode) {
    if (path != path_) return inner_.Open(path, mode);
    if (mode != OpenMode::Read) return OpenResult::Refused("standard input is only read");
    return std::make_unique<BufferStorage>(bytes_);
}

}  // namespace zxft::cli
