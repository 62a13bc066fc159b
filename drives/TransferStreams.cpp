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
    const IoResult read = medium_.ReadAt(at_, buffer_, want);
    held_ = static_cast<std::size_t>(std::min<uint64_t>(read.bytes, want));
    if (read.Failed()) cause_ = CauseOf(read);
    bool lastFailed = read.Failed();
    if (read.Failed() && narrow_) {
        // Whether one sector failed or the whole request did (as a Windows
        // drive does): every sector before the first unreadable one counts.
        std::size_t pos = held_ / unit_ * unit_;
        while (pos < want) {
            const std::size_t n = std::min(unit_, want - pos);
            const IoResult one = medium_.ReadAt(at_ + pos, buffer_ + pos, n);
            if (!one.Ok()) {
                held_ = pos + static_cast<std::size_t>(std::min<uint64_t>(one.bytes, n));
                if (one.Failed()) cause_ = CauseOf(one);
                lastFailed = one.Failed();
                break;
            }
            pos += n;
            held_ = pos;
        }
    }
    ended_ = clipped || held_ < want;
    refused_ = held_ < want && lastFailed;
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
    const IoResult put = medium_.WriteAt(at_, buffer_, pending_);
    const std::size_t took = static_cast<std::size_t>(std::min<uint64_t>(put.bytes, pending_));
    if (put.Ok()) {
        acceptedBytes_ += took;
        acceptedUnits_ += took / unit_;
    } else if (narrow_ && put.Failed()) {
        // Refused only if a sector of it is: a request that failed as a
        // whole may take each of its sectors alone.
        Narrow(took / unit_ * unit_);
    } else {
        acceptedBytes_ += took;
        acceptedUnits_ += took / unit_;
        Refuse(put);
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
        const IoResult put = medium_.WriteAt(at_ + pos, buffer_ + pos, n);
        const std::size_t took = static_cast<std::size_t>(std::min<uint64_t>(put.bytes, n));
        acceptedBytes_ += took;
        if (put.Ok() && n == unit_) ++acceptedUnits_;
        if (!put.Ok()) {
            Refuse(put);
            if (!goOn_) {
                ended_ = true;
                return;
            }
        }
    }
}

void WriteBehind::Refuse(const IoResult& r) {
    if (!refused_) cause_ = CauseOf(r);
    refused_ = true;
}

}  // namespace zxft::transfer_detail
