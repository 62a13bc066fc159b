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
    // The writes are kept in pages of pageSize bytes from origin on (the
    // bytes before it, an image's header, a page of their own): with the
    // volume's sectors for pages, a sector written whole needs no read of
    // the medium, which the write itself would not have made.
    OverlayStorage(std::unique_ptr<Storage> medium, bool fixedLength, uint64_t origin = 0,
                   std::size_t pageSize = 4096);
    IoResult ReadAt(uint64_t offset, void* buffer, std::size_t n) override;
    IoResult WriteAt(uint64_t offset, const void* buffer, std::size_t n) override;
    IoResult Size() override;
    // The writes stay in memory: there is nothing to push.
    IoResult Flush() override { return {}; }
    IoResult Commit() override { return {}; }

private:
    // Page 0 holds the bytes before origin_, page k > 0 the pageSize_ bytes
    // from origin_ + (k - 1) x pageSize_.
    uint64_t PageOf(uint64_t offset) const;
    uint64_t PageStart(uint64_t page) const;
    std::size_t PageLength(uint64_t page) const;
    // The page, made on its first write: from the medium's bytes unless
    // the write covers it whole.
    IoResult PageFor(uint64_t page, bool whole, std::vector<uint8_t>*& out);

    std::unique_ptr<Storage> medium_;
    bool fixedLength_;
    uint64_t origin_;
    std::size_t pageSize_;
    // The medium's length, once it has told it.
    IoResult Sized();
    // Whether offset may hold bytes of the medium: before its end, or
    // anywhere while the end is not known.
    bool OnMedium(uint64_t offset) const;
    uint64_t mediumBytes_ = 0;
    bool sized_ = false;
    // The length with the writes: the medium's, or past it where a write went.
    uint64_t length_ = 0;
    std::unordered_map<uint64_t, std::vector<uint8_t>> pages_;
};

}  // namespace zxft
