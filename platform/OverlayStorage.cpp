#include "platform/OverlayStorage.h"

#include <algorithm>
#include <cstring>

namespace zxft {

namespace {
constexpr uint64_t kLongestFile = uint64_t{1} << 50;
}  // namespace

OverlayStorage::OverlayStorage(std::unique_ptr<Storage> medium, bool fixedLength)
    : medium_(std::move(medium)), fixedLength_(fixedLength) {
    const IoResult size = medium_->Size();
    sized_ = size.Ok();
    sizeCause_ = size.cause;
    mediumBytes_ = sized_ ? size.bytes : 0;
    length_ = mediumBytes_;
}

IoResult OverlayStorage::Size() {
    if (!sized_) return IoResult::Refused(0, sizeCause_);
    return IoResult::Moved(length_);
}

IoResult OverlayStorage::PageFor(uint64_t page, std::vector<uint8_t>*& out) {
    auto it = pages_.find(page);
    if (it == pages_.end()) {
        std::vector<uint8_t> bytes(kPageSize, 0);
        const uint64_t at = page * kPageSize;
        // What the medium holds of the page; past its end a file reads zeros.
        if (at < mediumBytes_) {
            const std::size_t there = static_cast<std::size_t>(std::min<uint64_t>(kPageSize, mediumBytes_ - at));
            const IoResult read = medium_->ReadAt(at, bytes.data(), there);
            if (read.Failed()) return read;
        }
        it = pages_.emplace(page, std::move(bytes)).first;
    }
    out = &it->second;
    return {};
}

IoResult OverlayStorage::ReadAt(uint64_t offset, void* buffer, std::size_t n) {
    auto* dst = static_cast<uint8_t*>(buffer);
    // Nothing is read past the end, as on the medium.
    const std::size_t want =
        offset >= length_ ? 0 : static_cast<std::size_t>(std::min<uint64_t>(n, length_ - offset));
    std::size_t done = 0;
    while (done < want) {
        const uint64_t at = offset + done;
        const uint64_t page = at / kPageSize;
        const std::size_t inPage = static_cast<std::size_t>(at % kPageSize);
        std::size_t run = std::min<std::size_t>(kPageSize - inPage, want - done);
        if (const auto it = pages_.find(page); it != pages_.end()) {
            std::memcpy(dst + done, it->second.data() + inPage, run);
        } else {
            // The pages nobody wrote, one read of the medium for all of them.
            while (done + run < want && !pages_.count((at + run) / kPageSize))
                run += std::min<std::size_t>(kPageSize, want - done - run);
            std::memset(dst + done, 0, run);
            if (at < mediumBytes_) {
                const std::size_t there = static_cast<std::size_t>(std::min<uint64_t>(run, mediumBytes_ - at));
                const IoResult read = medium_->ReadAt(at, dst + done, there);
                if (read.Failed()) return IoResult::Refused(done + read.bytes, read.cause);
                if (!read.Ok()) return IoResult::Ended(done + read.bytes);
            }
        }
        done += run;
    }
    return want == n ? IoResult::Moved(n) : IoResult::Ended(want);
}

IoResult OverlayStorage::WriteAt(uint64_t offset, const void* buffer, std::size_t n) {
    const auto* src = static_cast<const uint8_t*>(buffer);
    std::size_t fits = n;
    // No file reaches so far: the system refuses such a write as too large.
    if (offset > kLongestFile || n > kLongestFile - offset) return IoResult::Refused(0, "File too large");
    // A drive ends where it ends: the part of a write past it is not taken.
    if (fixedLength_) fits = offset >= mediumBytes_ ? 0 : static_cast<std::size_t>(std::min<uint64_t>(n, mediumBytes_ - offset));
    std::size_t done = 0;
    while (done < fits) {
        const uint64_t at = offset + done;
        const std::size_t inPage = static_cast<std::size_t>(at % kPageSize);
        const std::size_t run = std::min<std::size_t>(kPageSize - inPage, fits - done);
        std::vector<uint8_t>* page = nullptr;
        if (const IoResult got = PageFor(at / kPageSize, page); got.Failed())
            return IoResult::Refused(done, got.cause);
        std::memcpy(page->data() + inPage, src + done, run);
        done += run;
    }
    length_ = std::max<uint64_t>(length_, offset + fits);
    return fits == n ? IoResult::Moved(n) : IoResult::Ended(fits);
}

}  // namespace zxft
