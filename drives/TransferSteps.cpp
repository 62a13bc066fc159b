#include "drives/TransferSteps.h"

#include <algorithm>

#include "drives/HdfHeader.h"
#include "drives/TransferBuffers.h"

namespace zxft::transfer_detail {

StreamShape::StreamShape(const TransferOptions& opt)
    : step(std::max<uint32_t>(1, opt.blockSectors)), gather(GatherFor(step)), narrow(gather > step) {}

uint64_t KnownSize(Storage& medium) {
    const IoResult size = medium.Size();
    return size.Ok() ? size.bytes : 0;
}

bool SourceImageUsable(const OpenResult& image, const IoResult& header, const ImageLayout& layout,
                       TransferResult& r) {
    if (!image || !header.Ok()) {
        r.end = TransferEnd::ImageOpenFailed;
        r.cause = image ? header.cause : image.Cause();
        return false;
    }
    if (!layout.Usable()) {
        r.end = TransferEnd::ImageHeaderRefused;
        r.refusal = DataStartRefusal(layout);
        return false;
    }
    return true;
}

std::optional<uint64_t> PutNewImageHeader(Storage& image, bool sectors256, const AppState& s,
                                          TransferResult& r) {
    const auto header = MakeHdfHeader(sectors256, s.Cylinders, s.Heads, s.SectorsPerTrack);
    const IoResult put = image.WriteAt(0, header.data(), header.size());
    r.headerBytes = static_cast<uint32_t>(put.bytes);
    if (!put.Ok()) {
        r.end = TransferEnd::TargetShort;
        r.cause = CauseOf(put);
        return std::nullopt;
    }
    return header.size();
}

void FinishFileTarget(WriteBehind& out, uint64_t end, TransferResult& r) {
    // A gap after the last sector moved is zeros up to the end, or a hole.
    out.MoveTo(end);
    out.Finish(end);
    r.bytes = out.AcceptedBytes();
    r.sectors = static_cast<uint32_t>(out.AcceptedUnits());
    if (out.Ended()) {
        r.end = TransferEnd::TargetShort;
        r.cause = out.Cause();
    }
}

void CommitNewImage(Storage& image, TransferResult& r) {
    if (r.end != TransferEnd::Complete && r.end != TransferEnd::Stopped &&
        r.end != TransferEnd::SourceEnded)
        return;
    const IoResult committed = image.Commit();
    if (committed.Ok()) return;
    r.end = TransferEnd::TargetShort;
    if (r.cause.empty()) r.cause = CauseOf(committed);
}

Between NewFileBetween(Storage& file, uint64_t length) {
    return file.SetLength(length).status == LengthSet::Done ? Between::Hole : Between::Zeros;
}

SectorRanges TransferRanges(const TransferOptions& opt, uint64_t first, uint64_t count) {
    if (!opt.only) return count ? SectorRanges{{0, count}} : SectorRanges{};
    return RangesWithin(*opt.only, first, count);
}

std::vector<ByteRun> RunsOf(const SectorRanges& ranges, uint64_t base, uint64_t unit) {
    std::vector<ByteRun> runs;
    runs.reserve(ranges.size());
    for (const SectorRange& r : ranges) runs.push_back({base + r.first * unit, r.count * unit});
    return runs;
}

RangeSteps::RangeSteps(SectorRanges ranges, uint32_t step)
    : ranges_(std::move(ranges)), step_(std::max<uint32_t>(1, step)) {
    for (const SectorRange& r : ranges_) {
        // Within a 32-bit transfer: its ranges lie inside its count.
        steps_ += static_cast<uint32_t>((r.count + step_ - 1) / step_);
        sectors_ += static_cast<uint32_t>(r.count);
    }
}

RangeSteps::Next RangeSteps::Take() {
    Next next;
    while (index_ < ranges_.size() && within_ == ranges_[index_].count) {
        ++index_;
        within_ = 0;
        entered_ = false;
    }
    if (index_ == ranges_.size()) return next;
    const SectorRange& r = ranges_[index_];
    next.range = index_;
    next.first = r.first + within_;
    next.n = static_cast<uint32_t>(std::min<uint64_t>(step_, r.count - within_));
    next.enters = !entered_;
    next.rangeSectors = r.count;
    entered_ = true;
    within_ += next.n;
    return next;
}

}  // namespace zxft::transfer_detail
