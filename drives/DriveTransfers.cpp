// Reading a drive into a new image and writing an image onto a drive.
#include <algorithm>
#include <cstring>

#include "common/FormatTraits.h"
#include "drives/DriveDiscovery.h"
#include "drives/DrivePath.h"
#include "drives/Geometry.h"
#include "drives/ImageLayout.h"
#include "drives/Packing.h"
#include "drives/Transfer.h"
#include "drives/TransferBuffers.h"
#include "drives/TransferSteps.h"
#include "drives/TransferStreams.h"

namespace zxft {

using transfer_detail::BlockBuffers;
using transfer_detail::Between;
using transfer_detail::KnownSize;
using transfer_detail::RangeSteps;
using transfer_detail::ReadAhead;
using transfer_detail::StepsFor;
using transfer_detail::StreamBuffers;
using transfer_detail::StreamShape;
using transfer_detail::WriteBehind;

TransferResult ReadDriveToImage(AppState& s, Services& svc, const std::string& imagePath,
                                TransferFeedback& fb, const TransferOptions& opt) {
    TransferResult r;
    r.requested = s.SectorCount;
    // With an image or nothing selected there is no drive to open.
    if (!IsDriveSource(s.SourceIndex)) {
        r.end = TransferEnd::DriveOpenFailed;
        return r;
    }
    const std::string drivePath = DriveDevicePath(s, svc, s.SourceIndex);
    auto drive = svc.storage.Open(drivePath, OpenMode::Read);
    if (!drive) {
        r.end = TransferEnd::DriveOpenFailed;
        r.cause = drive.Cause();
        return r;
    }
    // A file standing in for the drive would be truncated by the create.
    if (SameFile(svc.storage, drivePath, imagePath)) {
        r.end = TransferEnd::SameFile;
        return r;
    }
    const FormatTraits& file = ImageTraits(s.ImageFormat);
    const bool packed = DriveTraits(s.ImageFormat).EvenBytePacked;
    // The header would hold the geometry cut to its fields' width.
    if (file.HasHeader() && CheckGeometry(s) != GeometryCheck::Usable) {
        r.end = TransferEnd::GeometryUnusable;
        return r;
    }
    // The drive's end tells a sector past it from one that cannot be read
    // (reads are never asked past it); the last scan's length stands in
    // when the seam cannot say.
    const uint64_t sized = KnownSize(*drive);
    const uint64_t driveEnd = DriveBytes(*drive, s, s.SourceIndex);
    const uint64_t base = StartByteOffset(s);
    // A start past the drive's last sector would leave an image of no data.
    if (driveEnd > 0 && base > 0 && base + 512 > driveEnd) {
        r.end = TransferEnd::StartPastEnd;
        r.firstSector = base / 512;
        r.sourceSectors = driveEnd / 512;
        r.sourceBytes = driveEnd;
        return r;
    }
    auto image = svc.storage.Open(imagePath, OpenMode::Create);
    if (!image) {
        r.end = TransferEnd::ImageCreateFailed;
        r.cause = image.Cause();
        return r;
    }
    fb.Started(TransferKind::Read);

    uint64_t imagePos = 0;
    if (file.HasHeader()) {
        const auto dataStart = transfer_detail::PutNewImageHeader(*image, file.EightBitData, s, r);
        if (!dataStart) return r;
        imagePos = *dataStart;
    }
    const std::size_t outSize = file.StoredSectorSize;
    const uint32_t total = s.SectorCount;
    const StreamShape shape(opt);
    const uint32_t step = shape.step, gather = shape.gather;
    const SectorRanges ranges = transfer_detail::TransferRanges(opt, s.StartSector, total);
    RangeSteps steps(ranges, step);
    if (opt.only) {
        r.usedOnly = true;
        r.requested = steps.Sectors();
        r.span = total;
    }
    // Sectors left out, and sectors of zeros, are a hole where the file can have one.
    const Between between = transfer_detail::NewFileBetween(*image, imagePos);
    StreamBuffers buf(std::size_t{gather} * 512, std::size_t{gather} * outSize);
    ReadAhead in(*drive, base, 0, sized, buf.In(), std::size_t{gather} * 512, 512, shape.narrow);
    // Only some sectors: the drive fetches the next ones while these are
    // written, and none of those left out.
    if (opt.only) in.ReadInRuns(transfer_detail::RunsOf(ranges, base, 512));
    WriteBehind out(*image, imagePos, buf.Out(), std::size_t{gather} * outSize, outSize, shape.narrow,
                    false, between);
    uint32_t taken = 0;    // sectors taken from the drive
    uint64_t reached = 0;  // the sector after the last one handled

    TransferLoop(steps.Steps(), fb, [&] {
        const RangeSteps::Next next = steps.Take();
        if (next.enters) {
            in.MoveTo(base + next.first * 512, next.rangeSectors * 512);
            out.MoveTo(imagePos + next.first * outSize);
        }
        const uint32_t n = next.n;
        std::size_t got = 0;
        const uint8_t* sectors = in.Take(std::size_t{n} * 512, got);
        // Only whole sectors go on: a sector that came short is not written,
        // and nothing of an earlier sector stands in for it.
        const uint32_t whole = static_cast<uint32_t>(got / 512);
        if (whole > 0) {
            if (uint8_t* room = out.Room(whole * outSize)) {
                if (packed)
                    transfer_detail::UnpackSectors256(sectors, room, whole);
                else
                    std::memcpy(room, sectors, std::size_t{whole} * 512);
                out.Commit(whole * outSize);
            }
            taken += whole;
        }
        reached = steps.Reached(next, whole);
        if (out.Ended()) return StepOutcome::End;
        fb.Moved(taken, steps.Sectors());
        if (whole < n) {
            const uint64_t at = base + reached * 512;
            // Past the end the last scan gave, a drive may refuse rather
            // than end (Windows does): that is still its end.
            r.end = (driveEnd == 0 && !in.Refused()) || (driveEnd != 0 && at + 512 > driveEnd)
                        ? TransferEnd::SourceEnded
                        : TransferEnd::ReadFailed;
            if (r.end == TransferEnd::ReadFailed) {
                r.cause = in.Cause();
                r.failedSector = at / 512;
            }
            return StepOutcome::End;
        }
        return StepOutcome::Moved;
    });
    // A whole run ends where the range does, also past its last used sector.
    if (r.end == TransferEnd::Complete && taken == steps.Sectors()) reached = total;
    transfer_detail::FinishFileTarget(out, imagePos + reached * outSize, r);
    if (r.end == TransferEnd::Complete && taken < steps.Sectors()) r.end = TransferEnd::Stopped;
    transfer_detail::CommitNewImage(*image, r);
    return r;  // the drive and the image close here
}

TransferResult WriteImageToDrive(AppState& s, Services& svc, const std::string& imagePath,
                                 TransferFeedback& fb, const TransferOptions& opt) {
    TransferResult r;
    if (!IsDriveSource(s.SourceIndex)) {
        r.end = TransferEnd::DriveOpenFailed;
        return r;
    }
    const std::string drivePath = DriveDevicePath(s, svc, s.SourceIndex);
    if (SameFile(svc.storage, drivePath, imagePath)) {
        r.end = TransferEnd::SameFile;
        return r;
    }
    auto drive = svc.storage.Open(drivePath, OpenMode::Write);
    if (!drive) {
        r.end = TransferEnd::DriveOpenFailed;
        r.cause = drive.Cause();
        return r;
    }
    auto image = svc.storage.Open(imagePath, OpenMode::Read);
    ImageLayout layout;
    const IoResult header = image ? ReadImageLayout(*image, s.ImageFormat, layout) : IoResult{};
    if (!transfer_detail::SourceImageUsable(image, header, layout, r)) return r;

    // The kind comes from ImageFormat, the data start from the file's header.
    const FormatTraits& file = ImageTraits(s.ImageFormat);
    const bool packed = DriveTraits(s.ImageFormat).EvenBytePacked;
    const uint64_t dataStart = layout.DataStart;
    const uint64_t inSize = file.StoredSectorSize;
    const uint32_t total = std::min(s.SectorCount, layout.Sectors());
    r.requested = total;
    const uint64_t base = StartByteOffset(s);
    // A drive takes no sector past its end: a write that would reach there
    // is refused whole, before its first sector, rather than cut short.
    const uint64_t driveBytes = DriveBytes(*drive, s, s.SourceIndex);
    if (driveBytes > 0 && base / 512 + total > driveBytes / 512) {
        r.end = TransferEnd::DoesNotFit;
        r.firstSector = base / 512;
        r.targetSectors = driveBytes / 512;
        return r;
    }
    fb.Started(TransferKind::Write);
    const StreamShape shape(opt);
    const uint32_t step = shape.step, gather = shape.gather;
    // In phases, where given: the ranges of each, and where each phase begins.
    SectorRanges ranges;
    std::vector<std::size_t> phaseStarts;
    if (opt.phases) {
        for (const SectorRanges& phase : *opt.phases) {
            phaseStarts.push_back(ranges.size());
            for (const SectorRange& x : RangesWithin(phase, 0, total)) ranges.push_back(x);
        }
    } else {
        ranges = transfer_detail::TransferRanges(opt, 0, total);
    }
    RangeSteps steps(ranges, step);
    if (opt.only || opt.phases) {
        r.usedOnly = true;
        r.requested = steps.Sectors();
        r.span = total;
    }
    StreamBuffers buf(std::size_t{gather} * inSize, std::size_t{gather} * 512);
    ReadAhead in(*image, dataStart, 0, KnownSize(*image), buf.In(), std::size_t{gather} * inSize,
                 inSize, shape.narrow);
    if (opt.only || opt.phases) in.ReadInRuns(transfer_detail::RunsOf(ranges, dataStart, inSize));
    // A refused sector does not stop the writing: the rest still goes. The
    // sectors between the ranges keep what the drive held.
    WriteBehind out(*drive, base, buf.Out(), std::size_t{gather} * 512, 512, shape.narrow, true,
                    Between::Keep);
    uint32_t done = 0;  // sectors taken from the image

    TransferLoop(steps.Steps(), fb, [&] {
        const RangeSteps::Next next = steps.Take();
        if (next.enters) {
            // A new phase: all before it on the drive first.
            if (next.range > 0 &&
                std::find(phaseStarts.begin(), phaseStarts.end(), next.range) != phaseStarts.end()) {
                out.Flush();
                const IoResult flushed = drive->Flush();
                if (!flushed.Ok()) {
                    r.wentOnPastRefusal = true;
                    if (r.cause.empty()) r.cause = CauseOf(flushed);
                }
            }
            in.MoveTo(dataStart + next.first * inSize, next.rangeSectors * inSize);
            out.MoveTo(base + next.first * 512);
        }
        const uint32_t n = next.n;
        std::size_t got = 0;
        const uint8_t* sectors = in.Take(n * inSize, got);
        const uint32_t whole = static_cast<uint32_t>(got / inSize);
        if (whole > 0) {
            uint8_t* room = out.Room(std::size_t{whole} * 512);
            if (packed)
                transfer_detail::PackSectors256(sectors, room, whole);
            else
                std::memcpy(room, sectors, std::size_t{whole} * 512);
            out.Commit(std::size_t{whole} * 512);
            done += whole;
        }
        fb.Moved(done, steps.Sectors());
        if (whole < n) {
            // The image held these sectors when the transfer began.
            r.end = TransferEnd::ReadFailed;
            r.cause = in.Cause();
            return StepOutcome::End;
        }
        return StepOutcome::Moved;
    });
    // The sectors still in the buffer go to the drive also after a stop or
    // a failed read: the end text counts only what the drive took.
    out.Flush();
    r.bytes = out.AcceptedBytes();
    r.sectors = static_cast<uint32_t>(out.AcceptedUnits());
    r.wentOnPastRefusal = out.Refused();
    if (r.wentOnPastRefusal && r.cause.empty()) r.cause = out.Cause();
    if (r.end == TransferEnd::Complete && done < steps.Sectors()) r.end = TransferEnd::Stopped;
    // What the drive still holds in its buffers must reach the medium before
    // the transfer may count as done.
    const IoResult flushed = drive->Flush();
    if (!flushed.Ok()) {
        r.wentOnPastRefusal = true;
        if (r.cause.empty()) r.cause = CauseOf(flushed);
    }
    return r;
}

VerifyResult VerifyImageOnDrive(AppState& s, Services& svc, const std::string& imagePath,
                                uint32_t sectors, TransferFeedback& fb,
                                const TransferOptions& opt) {
    VerifyResult v;
    if (!IsDriveSource(s.SourceIndex)) {
        v.readFailed = true;
        return v;
    }
    const std::string drivePath = DriveDevicePath(s, svc, s.SourceIndex);
    auto drive = svc.storage.Open(drivePath, OpenMode::Read);
    auto image = svc.storage.Open(imagePath, OpenMode::Read);
    ImageLayout layout;
    v.failedPath = !drive ? drivePath : imagePath;
    if (!drive || !image) {
        v.readFailed = true;
        return v;
    }
    if (const IoResult read = ReadImageLayout(*image, s.ImageFormat, layout); !read.Ok() || !layout.Usable()) {
        v.readFailed = true;
        v.cause = read.Ok() ? DataStartRefusal(layout) : CauseOf(read);
        return v;
    }
    const FormatTraits& file = ImageTraits(s.ImageFormat);
    const bool packed = DriveTraits(s.ImageFormat).EvenBytePacked;
    const uint64_t dataStart = layout.DataStart;
    const uint64_t inSize = file.StoredSectorSize;
    const uint64_t base = StartByteOffset(s);
    BlockBuffers expected(s, opt.blockSectors);
    std::vector<uint8_t> back(std::size_t{expected.Block()} * 512);
    // With only some sectors written, only those are compared.
    const SectorRanges ranges = transfer_detail::TransferRanges(opt, 0, sectors);
    const uint64_t toVerify = SectorsIn(ranges);
    for (const SectorRange& range : ranges) {
        for (uint64_t within = 0; within < range.count;) {
            if (fb.StopWithoutMessages()) return v;
            const uint32_t n =
                static_cast<uint32_t>(std::min<uint64_t>(expected.Block(), range.count - within));
            uint8_t* in = packed ? expected.Image() : expected.Device();
            const uint64_t done = range.first + within;
            IoResult read = image->ReadAt(dataStart + done * inSize, in, n * inSize);
            v.failedPath = imagePath;
            if (read.Ok()) {
                read = drive->ReadAt(base + done * 512, back.data(), std::size_t{n} * 512);
                v.failedPath = drivePath;
            }
            if (!read.Ok()) {
                v.readFailed = true;
                v.failedSector = base / 512 + done;
                v.cause = CauseOf(read);
                return v;
            }
            for (uint32_t k = 0; k < n; ++k) {
                uint8_t* want = expected.Device() + std::size_t{k} * 512;
                if (packed)
                    transfer_detail::PackSectors256(expected.Image() + std::size_t{k} * 256, want, 1);
                if (std::memcmp(want, back.data() + std::size_t{k} * 512, 512) != 0) {
                    v.firstDifferentSector = base / 512 + done + k;
                    return v;
                }
            }
            within += n;
            v.sectorsVerified += n;
            fb.Moved(v.sectorsVerified, toVerify);
        }
    }
    v.ok = true;
    return v;
}

}  // namespace zxft
