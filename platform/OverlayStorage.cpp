#include "platform/OverlayStorage.h"

#include <algorithm>
#include <cstring>

namespace zxft {

namespace {
constexpr uint64_t kLongestFile = uint64_t{1} << 50;
}  // namespace

OverlayStorage::OverlayStorage(std::unique_ptr<Storage> medium, bool fixedLength, uint64_t origin,
                               std::size_t pageSize)
    : medium_(std::move(medium)), fixedLength_(fixedLength), origin_(std::min(origin, kLongestFile)),
      pageSize_(std::max<std::size_t>(pageSize, 1)) {}

IoResult OverlayStorage::Sized() {
    // Asked when first needed, and again after a failure: a length that
    // did not come once is no length of 0 for the rest of the run.
    if (sized_) return {};
    const IoResult size = medium_->Size();
    if (!size.Ok()) return size.Failed() ? size : IoResult::Refused(0, CauseOf(size));
    sized_ = true;
    mediumBytes_ = size.bytes;
    length_ = std::max(length_, mediumBytes_);
    return {};
}

IoResult OverlayStorage::Size() {
    if (const IoResult sized = Sized(); !sized.Ok()) return sized;
    return IoResult::Moved(length_);
}

bool OverlayStorage::OnMedium(uint64_t offset) const { return !sized_ || offset < mediumBytes_; }

uint64_t OverlayStorage::PageOf(uint64_t offset) const {
    return offset < origin_ ? 0 : 1 + (offset - origin_) / pageSize_;
}

uint64_t OverlayStorage::PageStart(uint64_t page) const {
    return page == 0 ? 0 : origin_ + (page - 1) * pageSize_;
}

std::size_t OverlayStorage::PageLength(uint64_t page) const {
    return page == 0 ? static_cast<std::size_t>(origin_) : pageSize_;
}

IoResult OverlayStorage::PageFor(uint64_t page, bool whole, std::vector<uint8_t>*& out) {
    auto it = pages_.find(page);
    if (it == pages_.end()) {
        std::vector<uint8_t> bytes(PageLength(page), 0);
        const uint64_t at = PageStart(page);
        // What the medium holds of the page; past its end a file reads zeros.
        if (!whole && OnMedium(at)) {
            const std::size_t there =
                sized_ ? static_cast<std::size_t>(std::min<uint64_t>(bytes.size(), mediumBytes_ - at)) : bytes.size();
            const IoResult read = medium_->ReadAt(at, bytes.data(), there);
            if (read.Failed()) return read;
        }
        it = pages_.emplace(page, std::move(bytes)).first;
    }
    out = &it->second;
    return {};
}

IoResult OverlayStorage::ReadAt(uint64_t offset, void* buffer, std::size_t n) {
    // A medium that does not tell its length (a drive may not) is read as
    // far as it gives; one that does is not read past its end.
    Sized();
    auto* dst = static_cast<uint8_t*>(buffer);
    const std::size_t want = !sized_ ? n
                             : offset >= length_ ? 0
                                                 : static_cast<std::size_t>(std::min<uint64_t>(n, length_ - offset));
    std::size_t done = 0;
    while (done < want) {
        const uint64_t at = offset + done;
        const uint64_t page = PageOf(at);
        const std::size_t inPage = static_cast<std::size_t>(at - PageStart(page));
        std::size_t run = std::min<std::size_t>(PageLength(page) - inPage, want - done);
        if (const auto it = pages_.find(page); it != pages_.end()) {
            std::memcpy(dst + done, it->second.data() + inPage, run);
        } else {
            // The pages nobody wrote, one read of the medium for all of them.
            for (uint64_t next = page + 1; done + run < want && !pages_.count(next); ++next)
                run += std::min<std::size_t>(PageLength(next), want - done - run);
            std::memset(dst + done, 0, run);
            if (OnMedium(at)) {
                const std::size_t there =
                    sized_ ? static_cast<std::size_t>(std::min<uint64_t>(run, mediumBytes_ - at)) : run;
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
    // No file reaches so far: the system refuses such a write as too large.
    if (offset > kLongestFile || n > kLongestFile - offset) return IoResult::Refused(0, "File too large");
    Sized();
    std::size_t fits = n;
    // A drive ends where it ends: the part of a write past it is not taken
    // (where it does not tell its end, the drive itself would tell).
    if (fixedLength_ && sized_) fits = offset >= mediumBytes_ ? 0 : static_cast<std::size_t>(std::min<uint64_t>(n, mediumBytes_ - offset));
    std::size_t done = 0;
    while (done < fits) {
        const uint64_t at = offset + done;
        const uint64_t page = PageOf(at);
        const std::size_t inPage = static_cast<std::size_t>(at - PageStart(page));
        const std::size_t run = std::min<std::size_t>(PageLength(page) - inPage, fits - done);
        std::vector<uint8_t>* bytes = nullptr;
        if (const IoResult got = PageFor(page, run == PageLength(page), bytes); got.Failed())
            return IoResult::Refused(done, got.cause);
        std::memcpy(bytes->data() + inPage, src + done, run);
        done += run;
    }
    length_ = std::max<uint64_t>(length_, offset + fits);
    return fits == n ? IoResult::Moved(n) : IoResult::Ended(fits);
}

}  // namespace zxft
