#include "drives/TransferStreams.h"

#include <algorithm>
#include <cstring>
#include <vector>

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

void ReadAhead::MoveTo(uint64_t start, uint64_t length) {
    next_ = at_ = start;
    stop_ = start + length;
    held_ = 0;
    ended_ = false;
    if (runs_.empty()) return;
    // The runs are met in their order; a move to none of those after the
    // last one (nothing a transfer does) ends the naming.
    std::size_t k = inRuns_ ? run_ + 1 : 0;
    while (k < runs_.size() && runs_[k].start != start) ++k;
    if (k == runs_.size()) {
        runs_.clear();
        return;
    }
    run_ = k;
    inRuns_ = true;
}

void ReadAhead::ReadInRuns(std::vector<ByteRun> runs) {
    runs_ = std::move(runs);
    run_ = 0;
    inRuns_ = false;
}

// One request's worth of the bytes from `from` on: the rest of this run,
// then the next runs.
void ReadAhead::NameAhead(uint64_t from) {
    if (runs_.empty() || !inRuns_) return;
    uint64_t left = capacity_;
    uint64_t at = from, stop = stop_;
    for (std::size_t k = run_ + 1;; ++k) {
        if (end_ != 0) stop = std::min(stop, end_);
        if (at < stop) {
            const uint64_t n = std::min(left, stop - at);
            medium_.ReadSoon(at, n);
            left -= n;
        }
        if (left == 0 || k >= runs_.size()) return;
        at = runs_[k].start;
        stop = at + runs_[k].length;
    }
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
    NameAhead(at_ + want);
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
                         std::size_t unit, bool narrow, bool goOn, Between between)
    : medium_(medium), at_(start), buffer_(buffer), capacity_(capacity), unit_(unit),
      narrow_(narrow), goOn_(goOn), between_(between) {}

uint8_t* WriteBehind::Room(std::size_t n) {
    if (!ended_ && capacity_ - pending_ < n) Flush();
    return ended_ ? nullptr : buffer_ + pending_;
}

void WriteBehind::Commit(std::size_t n) {
    pending_ += n;
    if (pending_ >= capacity_) Flush();
}

namespace {

bool AllZero(const uint8_t* p, std::size_t n) {
    return n == 0 || (p[0] == 0 && std::memcmp(p, p + 1, n - 1) == 0);
}

}  // namespace

void WriteBehind::Flush() {
    if (pending_ == 0 || ended_) return;
    if (between_ != Between::Hole) {
        Put(0, pending_);
    } else {
        // Runs of whole units, each all zeros or none; only the others are written.
        std::size_t pos = 0;
        while (pos < pending_ && !ended_) {
            const auto unitAt = [&](std::size_t p) { return std::min(unit_, pending_ - p); };
            const bool zero = AllZero(buffer_ + pos, unitAt(pos));
            std::size_t end = pos + unitAt(pos);
            while (end < pending_ && AllZero(buffer_ + end, unitAt(end)) == zero) end += unitAt(end);
            if (zero) {
                holeBytes_ += end - pos;
                holeUnits_ += (end - pos) / unit_;
            } else {
                Put(pos, end - pos);
            }
            pos = end;
        }
    }
    at_ += pending_;
    pending_ = 0;
}

void WriteBehind::AcceptHole() {
    acceptedBytes_ += holeBytes_;
    acceptedUnits_ += holeUnits_;
    holeBytes_ = holeUnits_ = 0;
}

// Writes n pending bytes from buffer_[from].
void WriteBehind::Put(std::size_t from, std::size_t n) {
    const IoResult put = medium_.WriteAt(at_ + from, buffer_ + from, n);
    const std::size_t took = static_cast<std::size_t>(std::min<uint64_t>(put.bytes, n));
    if (put.Ok()) {
        AcceptHole();
        acceptedBytes_ += took;
        acceptedUnits_ += took / unit_;
    } else if (narrow_ && put.Failed()) {
        // Refused only if a sector of it is: a request that failed as a
        // whole may take each of its sectors alone.
        const std::size_t went = took / unit_ * unit_;
        if (went > 0) AcceptHole();
        acceptedBytes_ += went;
        acceptedUnits_ += went / unit_;
        Narrow(from + went, from + n);
    } else {
        if (took > 0) AcceptHole();
        acceptedBytes_ += took;
        acceptedUnits_ += took / unit_;
        Refuse(put);
        ended_ = !goOn_;
    }
}

// The request came short: the units before `from` went; the rest up to
// end are written one by one to find which of them the medium refuses.
void WriteBehind::Narrow(std::size_t from, std::size_t end) {
    for (std::size_t pos = from; pos < end; pos += unit_) {
        const std::size_t n = std::min(unit_, end - pos);
        const IoResult put = medium_.WriteAt(at_ + pos, buffer_ + pos, n);
        const std::size_t took = static_cast<std::size_t>(std::min<uint64_t>(put.bytes, n));
        if (took > 0) AcceptHole();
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

void WriteBehind::MoveTo(uint64_t offset) {
    Flush();
    if (!ended_ && offset > at_ && between_ == Between::Zeros) WriteZeros(at_, offset, at_);
    // A drive may be written in phases, a later one before an earlier.
    at_ = offset;
}

// Writes zeros over [from, to); those before countedTo are units the
// transfer moved, the rest only fill a gap.
void WriteBehind::WriteZeros(uint64_t from, uint64_t to, uint64_t countedTo) {
    const std::vector<uint8_t> zeros(static_cast<std::size_t>(std::min<uint64_t>(capacity_, to - from)), 0);
    while (from < to) {
        uint64_t stop = std::min<uint64_t>(to, from + zeros.size());
        if (from < countedTo) stop = std::min(stop, countedTo);
        const std::size_t n = static_cast<std::size_t>(stop - from);
        const IoResult put = medium_.WriteAt(from, zeros.data(), n);
        if (from < countedTo) {
            const std::size_t took = static_cast<std::size_t>(std::min<uint64_t>(put.bytes, n));
            acceptedBytes_ += took;
            acceptedUnits_ += took / unit_;
        }
        if (!put.Ok()) {
            Refuse(put);
            ended_ = !goOn_;
            if (ended_) return;
        }
        from = stop;
    }
}

void WriteBehind::Finish(uint64_t end) {
    Flush();
    if (between_ != Between::Hole || ended_) return;
    end = std::max(end, at_);
    // The units of zeros at the end, and a gap after the last range, are
    // the file's once it is that long.
    if (medium_.SetLength(end).status == LengthSet::Done) {
        AcceptHole();
        return;
    }
    // A file that cannot be lengthened so (no room for the zeros where the
    // file system keeps no holes) is given them as a full copy would.
    const uint64_t holeStart = at_ - holeBytes_;
    holeBytes_ = holeUnits_ = 0;
    WriteZeros(holeStart, end, at_);
    ended_ = ended_ || refused_;
}

void WriteBehind::Refuse(const IoResult& r) {
    if (!refused_) cause_ = CauseOf(r);
    refused_ = true;
}

}  // namespace zxft::transfer_detail
