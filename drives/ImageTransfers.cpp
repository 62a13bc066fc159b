// Converting the opened image into one of the other kind, and creating a
// zero-filled image of a geometry.
#include <algorithm>
#include <cstring>
#include <vector>

#include "common/FormatTraits.h"
#include "common/ZeroSector.h"
#include "drives/Geometry.h"
#include "drives/ImageLayout.h"
#include "drives/Transfer.h"
#include "drives/TransferBuffers.h"
#include "drives/TransferSteps.h"
#include "drives/TransferStreams.h"

namespace zxft {

using transfer_detail::RangeSteps;
using transfer_detail::ReadAhead;
using transfer_detail::StepsFor;
using transfer_detail::StreamBuffers;
using transfer_detail::StreamShape;
using transfer_detail::WriteBehind;

namespace {

// Sectors of sectorSize bytes counted from the image's data, as 512-byte
// units counted from byte `from` of it: a unit that holds any byte of a
// sector is taken.
SectorRanges UnitsOfSectors(const SectorRanges& sectors, uint32_t sectorSize, uint64_t from) {
    SectorRanges units;
    for (const SectorRange& r : sectors) {
        const uint64_t begin = r.first * sectorSize, end = r.End() * sectorSize;
        if (end <= from) continue;
        const uint64_t b = std::max(begin, from) - from, e = end - from;
        units.push_back({b / 512, (e + 511) / 512 - b / 512});
    }
    return MergeRanges(std::move(units));
}

}  // namespace

TransferResult ConvertImage(AppState& s, Services& svc, const std::string& targetPath,
                            TransferFeedback& fb, const TransferOptions& opt) {
    TransferResult r;
    r.requested = s.SectorCount;
    auto source = svc.storage.Open(s.SourcePath, OpenMode::Read);
    // Only a header needs reading; a RAW source is copied from its first byte.
    ImageLayout layout;
    const bool headed = ImageTraits(s.ImageFormat).HasHeader();
    const IoResult header = source && headed ? ReadImageLayout(*source, s.ImageFormat, layout)
                                             : IoResult{};
    // Refused before the target is created, so an existing one stays whole.
    if (!transfer_detail::SourceImageUsable(source, header, layout, r)) return r;
    // Creating the target truncates it: were it the source, the image
    // would be gone before a byte of it was read.
    if (SameFile(svc.storage, s.SourcePath, targetPath)) {
        r.end = TransferEnd::SameFile;
        return r;
    }
    // A RAW source becomes HDF (never HDF256); an HDF or HDF256 source
    // becomes RAW, its data copied byte for byte without unpacking.
    const bool rawSource = !ImageTraits(s.ImageFormat).HasHeader();
    // 0 when the source cannot tell its size: then a short read is its end.
    const uint64_t sourceSize = transfer_detail::KnownSize(*source);
    // A start past the source's last sector would leave a new image of no
    // data: refused before the target is created, naming what there is.
    const uint64_t first = static_cast<uint32_t>(s.StartSector);
    const uint64_t dataAt = rawSource ? 0 : layout.DataStart;
    const uint64_t held = sourceSize > dataAt
                              ? (sourceSize - dataAt) / ImageTraits(s.ImageFormat).StoredSectorSize
                              : 0;
    if (sourceSize > 0 && first > 0 && first >= held) {
        r.end = TransferEnd::StartPastEnd;
        r.firstSector = first;
        r.sourceSectors = held;
        r.sourceBytes = sourceSize;
        return r;
    }
    // The new header would hold the geometry cut to its fields' width.
    if (rawSource && CheckGeometry(s) != GeometryCheck::Usable) {
        r.end = TransferEnd::GeometryUnusable;
        return r;
    }
    auto target = svc.storage.Open(targetPath, OpenMode::Create);
    if (!target) {
        r.end = TransferEnd::ImageCreateFailed;
        r.cause = target.Cause();
        return r;
    }
    fb.Started(TransferKind::Convert);

    uint64_t sourceStart = 0, targetStart = 0;
    if (rawSource) {
        const auto dataStart = transfer_detail::PutNewImageHeader(*target, false, s, r);
        if (!dataStart) return r;
        targetStart = *dataStart;
    } else {
        sourceStart = layout.DataStart;
    }
    // The range starts where the main window's field and --start say, in
    // the source's own sectors, as a read from a drive does.
    sourceStart += uint64_t{static_cast<uint32_t>(s.StartSector)} *
                   ImageTraits(s.ImageFormat).StoredSectorSize;
    const uint32_t total = s.SectorCount;
    const StreamShape shape(opt);
    const uint32_t step = shape.step;
    // The source's used sectors, in the 512-byte units the copy moves from sourceStart.
    SectorRanges units;
    const SectorRanges* only = nullptr;
    if (opt.only) {
        units = UnitsOfSectors(*opt.only, ImageTraits(s.ImageFormat).StoredSectorSize,
                               sourceStart - (rawSource ? 0 : layout.DataStart));
        only = &units;
    }
    const SectorRanges ranges = transfer_detail::TransferRanges(TransferOptions{step, only}, 0, total);
    RangeSteps steps(ranges, step);
    if (opt.only) {
        r.usedOnly = true;
        r.requested = steps.Sectors();
        r.span = total;
    }
    const std::size_t request = std::size_t{shape.gather} * 512;
    const transfer_detail::Between between = transfer_detail::NewFileBetween(*target, targetStart);
    StreamBuffers buf(request, request);
    ReadAhead in(*source, sourceStart, 0, sourceSize, buf.In(), request, 512, shape.narrow);
    if (only) in.ReadInRuns(transfer_detail::RunsOf(ranges, sourceStart, 512));
    WriteBehind out(*target, targetStart, buf.Out(), request, 512, shape.narrow, false, between);
    uint64_t taken = 0;    // bytes taken from the source
    uint64_t reached = 0;  // bytes of the source up to the end of the last one handled

    TransferLoop(steps.Steps(), fb, [&] {
        const RangeSteps::Next next = steps.Take();
        if (next.enters) {
            in.MoveTo(sourceStart + next.first * 512, next.rangeSectors * 512);
            out.MoveTo(targetStart + next.first * 512);
        }
        const std::size_t want = std::size_t{next.n} * 512;
        std::size_t got = 0;
        const uint8_t* bytes = in.Take(want, got);
        if (got > 0) {
            // The bytes that came are this block's own: a source that ends
            // inside a block (an HDF256 image of an odd count) keeps its last
            // bytes, and nothing older is written in place of the missing rest.
            if (uint8_t* room = out.Room(got)) {
                std::memcpy(room, bytes, got);
                out.Commit(got);
            }
            taken += got;
        }
        reached = next.first * 512 + got;
        if (out.Ended()) return StepOutcome::End;
        fb.Moved(taken / 512, steps.Sectors());
        if (got < want) {
            const uint64_t at = sourceStart + reached;
            r.end = !in.Refused() && (sourceSize == 0 || at >= sourceSize)
                        ? TransferEnd::SourceEnded
                        : TransferEnd::ReadFailed;
            if (r.end == TransferEnd::ReadFailed) {
                r.cause = in.Cause();
                r.failedSector = s.StartSector + reached / 512;
            }
            return StepOutcome::End;
        }
        return StepOutcome::Moved;
    });
    if (r.end == TransferEnd::Complete && taken == uint64_t{steps.Sectors()} * 512)
        reached = uint64_t{total} * 512;
    // Past the source's end there is nothing of it to give the target.
    if (sourceSize != 0 && sourceStart + reached > sourceSize)
        reached = sourceSize > sourceStart ? sourceSize - sourceStart : 0;
    transfer_detail::FinishFileTarget(out, targetStart + reached, r);
    if (r.end == TransferEnd::Complete && taken < uint64_t{steps.Sectors()} * 512)
        r.end = TransferEnd::Stopped;
    transfer_detail::CommitNewImage(*target, r);
    return r;
}

TransferResult CreateBlankImage(AppState& s, Services& svc, const std::string& imagePath,
                                TransferFeedback& fb, const TransferOptions& opt) {
    TransferResult r;
    // Creating the file truncates it: were it the image open as the source,
    // that image would be gone.
    if (s.SourceIndex == kSourceImage && SameFile(svc.storage, s.SourcePath, imagePath)) {
        r.end = TransferEnd::SameFile;
        return r;
    }
    // A product past 32 bits would wrap to a small count and the image would
    // come out far smaller than the geometry says: refuse before the file
    // (perhaps an existing one the user agreed to replace) is truncated.
    if (!ChsProductFits(s)) {
        r.end = TransferEnd::GeometryTooLarge;
        return r;
    }
    if (CheckGeometry(s) != GeometryCheck::Usable) {
        r.end = TransferEnd::GeometryUnusable;
        return r;
    }
    const uint32_t total = SizeFromChs(s);
    r.requested = total;
    auto image = svc.storage.Open(imagePath, OpenMode::Create);
    if (!image) {
        r.end = TransferEnd::ImageCreateFailed;
        r.cause = image.Cause();
        return r;
    }
    fb.Repaint();
    fb.Started(TransferKind::Create);
    ProgressRule progress;
    progress.Start(fb);
    fb.WaitCursor();

    const FormatTraits& file = ImageTraits(s.ImageFormat);
    uint64_t pos = 0;
    if (file.HasHeader()) {
        const auto dataStart = transfer_detail::PutNewImageHeader(*image, file.EightBitData, s, r);
        if (!dataStart) return r;
        pos = *dataStart;
    }
    const uint64_t sectorSize = file.StoredSectorSize;
    const uint32_t block = std::max<uint32_t>(1, opt.blockSectors);
    const uint32_t steps = StepsFor(total, block);
    // Where the filesystem allows, the zeros are a hole that takes no room
    // and no time (as createhdf makes them unless given -s); where it cannot, the file
    // gets its room at once, or none when the disk has too little.
    if (total > 0) {
        const LengthResult lengthened = image->SetLength(pos + uint64_t{total} * sectorSize);
        switch (lengthened.status) {
            case LengthSet::Done:
                r.sectors = total;
                r.bytes = uint64_t{total} * sectorSize;
                progress.CompleteRun(steps, fb);
                fb.Moved(total, total);
                transfer_detail::CommitNewImage(*image, r);
                return r;
            case LengthSet::NoRoom:
            case LengthSet::Failed:
                r.end = TransferEnd::TargetShort;
                r.cause = !lengthened.cause.empty() ? lengthened.cause
                          : lengthened.status == LengthSet::NoRoom ? "No space left on device"
                                                                   : "it could not be lengthened";
                return r;
            case LengthSet::NotSupported: break;  // zeros are written
        }
    }
    std::vector<uint8_t> zeros;
    const uint8_t* zero = kZeroSector.data();
    if (block > 1) {
        zeros.assign(block * sectorSize, 0);
        zero = zeros.data();
    }
    // No messages are taken while zeros are written, so a right click does
    // not stop it; only a stop that needs no message (Ctrl-C) does.
    for (uint32_t step = 0; step < steps; ++step) {
        if (fb.StopWithoutMessages()) {
            r.end = TransferEnd::Stopped;
            break;
        }
        const uint32_t n = std::min(block, total - r.sectors);
        const std::size_t want = n * sectorSize;
        const IoResult put = image->WriteAt(pos + r.sectors * sectorSize, zero, want);
        const std::size_t took = put.bytes;
        r.bytes += took;
        if (!put.Ok()) {
            r.sectors += static_cast<uint32_t>(took / sectorSize);
            r.end = TransferEnd::TargetShort;
            r.cause = CauseOf(put);
            break;
        }
        r.sectors += n;
        progress.After(step, steps, fb);
        fb.Moved(r.sectors, total);
    }
    transfer_detail::CommitNewImage(*image, r);
    return r;
}

}  // namespace zxft
