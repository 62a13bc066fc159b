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

using transfer_detail::ReadAhead;
using transfer_detail::StepsFor;
using transfer_detail::StreamBuffers;
using transfer_detail::StreamShape;
using transfer_detail::WriteBehind;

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
    // 0 when the source cannot tell its size: then a short read is its end.
    const uint64_t sourceSize = transfer_detail::KnownSize(*source);
    const uint32_t total = s.SectorCount;
    const StreamShape shape(opt);
    const uint32_t step = shape.step;
    const std::size_t request = std::size_t{shape.gather} * 512;
    StreamBuffers buf(request, request);
    ReadAhead in(*source, sourceStart, uint64_t{total} * 512, sourceSize, buf.In(), request, 512,
                 shape.narrow);
    WriteBehind out(*target, targetStart, buf.Out(), request, 512, shape.narrow, false);
    uint64_t taken = 0;  // bytes taken from the source

    TransferLoop(StepsFor(total, step), fb, [&] {
        const std::size_t want = std::size_t{std::min<uint64_t>(step, total - taken / 512)} * 512;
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
        if (out.Ended()) return StepOutcome::End;
        fb.Moved(taken / 512, total);
        if (got < want) {
            const uint64_t reached = sourceStart + taken;
            r.end = sourceSize == 0 || reached >= sourceSize ? TransferEnd::SourceEnded
                                                             : TransferEnd::ReadFailed;
            if (r.end == TransferEnd::ReadFailed) {
                r.cause = in.Cause();
                r.failedSector = s.StartSector + taken / 512;
            }
            return StepOutcome::End;
        }
        return StepOutcome::Moved;
    });
    transfer_detail::FinishFileTarget(out, r);
    if (r.end == TransferEnd::Complete && taken < uint64_t{total} * 512) r.end = TransferEnd::Stopped;
    transfer_detail::CommitNewImage(*target, r);
    return r;
}

TransferResult CreateBlankImage(AppState& s, Services& svc, const std::string& imagePath,
                                TransferFeedback& fb, const TransferOptions& opt) {
    TransferResult r;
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
    // and no time (as createhdf -s makes them); where it cannot, the file
    // gets its room at once, or none when the disk has too little.
    if (total > 0) {
        switch (image->SetLength(pos + uint64_t{total} * sectorSize)) {
            case LengthSet::Done:
                r.sectors = total;
                r.bytes = uint64_t{total} * sectorSize;
                progress.CompleteRun(steps, fb);
                fb.Moved(total, total);
                transfer_detail::CommitNewImage(*image, r);
                return r;
            case LengthSet::NoRoom:
                r.end = TransferEnd::TargetShort;
                r.cause = "No space left on device";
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
