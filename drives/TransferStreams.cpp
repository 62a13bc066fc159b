#include "drives/TransferStreams.h"

#include <algorithm>

namespace zxft::transfer_detail {

ReadAhead::ReadAhead(Storage& medium, uint64_t start, uint64_t length, uint64_t end,
                     uint8_t* buffer, std::size_t capacity, std::size_t unit, bool narrow)
    : medium_(medium), next_(start), stop_(start + length), end_(end), buffer_(buffer),
      capacity_(capacity), unit_(unit), narrow_(narrow), at_(start) {}

const uint8_t* ReadAhead::Take(std::size_t n, std::size_t& got) {
    std::size_t offset = static_cast<std::size_t>(next_ - at_);
    if (held_ - offset < n && !ended_) {
        Fill();
        offset = 0;
    }
    got = std::min(n, held_ - offset);
    next_ += got;
    return buffer_ + offset;
}

void ReadAhead::Fill() {
    at_ = next_;
    held_ = 0;
    std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(capacity_, stop_ - at_));
    bool clipped = false;
    if (end_ != 0 && want > 0 && at_ + want > end_) {
        want = at_ >= end_ ? 0 : static_cast<std::size_t>(end_ - at_);
        clipped = true;
    }
    if (want == 0) {
        ended_ = true;
        return;
    }
    held_ = medium_.ReadAt(at_, buffer_, want);
    if (held_ < want && narrow_) {
        // Whether one sector failed or the whole request did (as a Windows
        // drive does): every sector before the first unreadable one counts.
        std::size_t pos = held_ / unit_ * unit_;
        while (pos < want) {
            const std::size_t n = std::min(unit_, want - pos);
            const std::size_t got = medium_.ReadAt(at_ + pos, buffer_ + pos, n);
            if (got < n) {
                held_ = pos + got;
                break;
            }
            pos += n;
            held_ = pos;
        }
    }
    ended_ = clipped || held_ < want;
}

WriteBehind::WriteBehind(Storage& medium, uint64_t start, uint8_t* buffer, std::size_t capacity,
                         std::size_t unit, bool narrow, bool goOn)
    : medium_(medium), at_(start), buffer_(buffer), capacity_(capacity), unit_(unit),
      narrow_(narrow), goOn_(goOn) {}

uint8_t* WriteBehind::Room(std::size_t n) {
    if (!ended_ && capacity_ - pending_ < n) Flush();
    return ended_ ? nullptr : buffer_ + pending_;
}

void WriteBehind::Commit(std::size_t n) {
    pending_ += n;
    if (pending_ >= capacity_) Flush();
}

void WriteBehind::Flush() {
    if (pending_ == 0 || ended_) return;
    const std::size_t took = medium_.WriteAt(at_, buffer_, pending_);
    if (took == pending_) {
        acceptedBytes_ += took;
        acceptedUnits_ += took / unit_;
    } else if (narrow_) {
        Narrow(took / unit_ * unit_);
    } else {
        acceptedBytes_ += took;
        acceptedUnits_ += took / unit_;
        refused_ = true;
        ended_ = !goOn_;
    }
    at_ += pending_;
    pending_ = 0;
}

// The request came short: the units before `from` went; the rest are
// written one by one to find which of them the medium refuses.
void WriteBehind::Narrow(std::size_t from) {
    acceptedBytes_ += from;
    acceptedUnits_ += from / unit_;
    for (std::size_t pos = from; pos < pending_; pos += unit_) {
        const std::size_t n = std::min(unit_, pending_ - pos);
        const std::size_t took = medium_.WriteAt(at_ + pos, buffer_ + pos, n);
        acceptedBytes_ += took;
        if (took == n && n == unit_) ++acceptedUnits_;
        if (took < n) {
            refused_ = true;
            if (!goOn_) {
                ended_ = true;
                return;
            }
        }
    }
}

}  // namespace zxft::transfer_detail
