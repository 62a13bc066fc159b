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
using transfer_detail::KnownSize;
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
    // The drive's end tells a sector past it from one that cannot be read
    // (reads are never asked past it).
    const uint64_t sized = KnownSize(*drive);
    const uint64_t driveEnd = DriveBytes(*drive, s, s.SourceIndex);
    const uint64_t base = StartByteOffset(s);
    const std::size_t outSize = file.StoredSectorSize;
    const uint32_t total = s.SectorCount;
    const StreamShape shape(opt);
    const uint32_t step = shape.step, gather = shape.gather;
    StreamBuffers buf(std::size_t{gather} * 512, std::size_t{gather} * outSize);
    ReadAhead in(*drive, base, uint64_t{total} * 512, sized, buf.In(), std::size_t{gather} * 512, 512,
                 shape.narrow);
    WriteBehind out(*image, imagePos, buf.Out(), std::size_t{gather} * outSize, outSize, shape.narrow,
                    false);
    uint32_t taken = 0;  // sectors taken from the drive

    TransferLoop(StepsFor(total, step), fb, [&] {
        const uint32_t n = std::min(step, total - taken);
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
        if (out.Ended()) return StepOutcome::End;
        fb.Moved(taken, total);
        if (whole < n) {
            const uint64_t next = base + static_cast<uint64_t>(taken) * 512;
            r.end = driveEnd == 0 || next + 512 > driveEnd ? TransferEnd::SourceEnded
                                                           : TransferEnd::ReadFailed;
            if (r.end == TransferEnd::ReadFailed) {
                r.cause = in.Cause();
                r.failedSector = next / 512;
            }
            return StepOutcome::End;
        }
        return StepOutcome::Moved;
    });
    transfer_detail::FinishFileTarget(out, r);
    if (r.end == TransferEnd::Complete && taken < total) r.end = TransferEnd::Stopped;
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
    StreamBuffers buf(std::size_t{gather} * inSize, std::size_t{gather} * 512);
    ReadAhead in(*image, dataStart, uint64_t{total} * inSize, KnownSize(*image), buf.In(),
                 std::size_t{gather} * inSize, inSize, shape.narrow);
    // A refused sector does not stop the writing: the rest still goes.
    WriteBehind out(*drive, base, buf.Out(), std::size_t{gather} * 512, 512, shape.narrow, true);
    uint32_t done = 0;  // sectors taken from the image

    TransferLoop(StepsFor(total, step), fb, [&] {
        const uint32_t n = std::min(step, total - done);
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
        fb.Moved(done, total);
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
    if (r.end == TransferEnd::Complete && done < total) r.end = TransferEnd::Stopped;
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
    auto drive = svc.storage.Open(DriveDevicePath(s, svc, s.SourceIndex), OpenMode::Read);
    auto image = svc.storage.Open(imagePath, OpenMode::Read);
    ImageLayout layout;
    if (!drive || !image || !ReadImageLayout(*image, s.ImageFormat, layout).Ok() || !layout.Usable()) {
        v.readFailed = true;
        return v;
    }
    const FormatTraits& file = ImageTraits(s.ImageFormat);
    const bool packed = DriveTraits(s.ImageFormat).EvenBytePacked;
    const uint64_t dataStart = layout.DataStart;
    const uint64_t inSize = file.StoredSectorSize;
    const uint64_t base = StartByteOffset(s);
    BlockBuffers expected(s, opt.blockSectors);
    std::vector<uint8_t> back(std::size_t{expected.Block()} * 512);
    while (v.sectorsVerified < sectors) {
        if (fb.StopWithoutMessages()) return v;
        const uint32_t n = std::min(expected.Block(), sectors - v.sectorsVerified);
        uint8_t* in = packed ? expected.Image() : expected.Device();
        const uint64_t done = v.sectorsVerified;
        IoResult read = image->ReadAt(dataStart + done * inSize, in, n * inSize);
        if (read.Ok()) read = drive->ReadAt(base + done * 512, back.data(), std::size_t{n} * 512);
        if (!read.Ok()) {
            v.readFailed = true;
            v.cause = CauseOf(read);
            return v;
        }
        for (uint32_t k = 0; k < n; ++k) {
            uint8_t* want = expected.Device() + std::size_t{k} * 512;
            if (packed) transfer_detail::PackSectors256(expected.Image() + std::size_t{k} * 256, want, 1);
            if (std::memcmp(want, back.data() + std::size_t{k} * 512, 512) != 0) {
                v.firstDifferentSector = base / 512 + done + k;
                return v;
            }
        }
        v.sectorsVerified += n;
        fb.Moved(v.sectorsVerified, sectors);
    }
    v.ok = true;
    return v;
}

}  // namespace zxft
