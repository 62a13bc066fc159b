// A medium seen through writes kept in memory: what was written reads back
// from memory, the rest from the medium, and nothing ever reaches the
// medium. The program's own writing code runs over it to tell what it would
// do (import --dry-run) without a byte of the medium changing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/Storage.h"

namespace zxft {

class OverlayStorage : public Storage {
public:
    // medium: opened for reading is enough. fixedLength: a drive, whose end
    // a write cannot move; an image file grows as the system would grow it.
    OverlayStorage(std::unique_ptr<Storage> medium, bool fixedLength);
    IoResult ReadAt(uint64_t offset, void* buffer, std::size_t n) override;
    IoResult WriteAt(uint64_t offset, const void* buffer, std::size_t n) override;
    IoResult Size() override;
    // The writes stay in memory: there is nothing to push.
    IoResult Flush() override { return {}; }
    IoResult Commit() override { return {}; }

    // Bytes held in memory, for a bound on a long rehearsal.
    std::size_t HeldBytes() const { return pages_.size() * kPageSize; }

private:
    static constexpr std::size_t kPageSize = 4096;
    // The page holding offset, filled from the medium on its first write.
    IoResult PageFor(uint64_t page, std::vector<uint8_t>*& out);

    std::unique_ptr<Storage> medium_;
    bool fixedLength_;
    uint64_t mediumBytes_ = 0;
    bool sized_ = false;
    std::string sizeCause_;
    // The length with the writes: the medium's, or past it where a write went.
    uint64_t length_ = 0;
    std::unordered_map<uint64_t, std::vector<uint8_t>> pages_;
};

}  // namespace zxft
