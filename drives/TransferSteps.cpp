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

void FinishFileTarget(WriteBehind& out, TransferResult& r) {
    out.Flush();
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

}  // namespace zxft::transfer_detail
