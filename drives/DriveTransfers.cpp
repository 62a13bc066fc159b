// Reading a drive into a new image and writing an image onto a drive.
#include <algorithm>
#include <cstring>

#include "common/FormatTraits.h"
#include "drives/DrivePath.h"
#include "drives/Geometry.h"
#include "drives/HdfHeader.h"
#include "drives/ImageLayout.h"
#include "drives/Packing.h"
#include "drives/Transfer.h"
#include "drives/TransferBuffers.h"

namespace zxft {

using transfer_detail::BlockBuffers;
using transfer_detail::StepsFor;

namespace {

// The drive's length, for telling its end from a sector that cannot be read.
// The seam asks the device; the last scan's length stands in when it cannot.
bool DriveLength(AppState& s, Storage& drive, uint64_t& bytes) {
    const IoResult size = drive.Size();
    bytes = size.bytes;
    if (size.Ok() && bytes > 0) return true;
    bytes = s.DriveByteLengths[s.SourceIndex];
    return bytes > 0;
}

}  // namespace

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
        return r;
    }
    fb.SetStatus(ReadStartText());

    uint64_t imagePos = 0;
    if (file.HasHeader()) {
        const auto header = MakeHdfHeader(file.EightBitData, s.Cylinders, s.Heads, s.SectorsPerTrack);
        const IoResult put = image->WriteAt(0, header.data(), header.size());
        r.headerBytes = static_cast<uint32_t>(put.bytes);
        if (!put.Ok()) {
            r.end = TransferEnd::TargetShort;
            r.targetShort = true;
            r.cause = CauseOf(put);
            return r;
        }
        imagePos = kHdfHeaderSize;
    }
    uint64_t driveEnd = 0;
    const bool endKnown = DriveLength(s, *drive, driveEnd);
    const uint64_t base = StartByteOffset(s);
    const uint64_t outSize = file.StoredSectorSize;
    const uint32_t total = s.SectorCount;
    BlockBuffers buf(s, opt.blockSectors);

    TransferLoop(StepsFor(total, buf.Block()), fb, [&] {
        const uint32_t n = std::min(buf.Block(), total - r.sectors);
        const uint64_t at = base + static_cast<uint64_t>(r.sectors) * 512;
        const IoResult read = drive->ReadAt(at, buf.Device(), std::size_t{n} * 512);
        const std::size_t got = read.bytes;
        // Only whole sectors go on: a sector that came short is not written,
        // and nothing of an earlier sector stands in for it.
        const uint32_t whole = static_cast<uint32_t>(got / 512);
        if (whole > 0) {
            const uint8_t* out = buf.Device();
            if (packed) {
                transfer_detail::UnpackSectors256(buf.Device(), buf.Image(), whole);
                out = buf.Image();
            }
            const std::size_t want = whole * outSize;
            const IoResult put = image->WriteAt(imagePos + r.sectors * outSize, out, want);
            const std::size_t took = put.bytes;
            r.bytes += took;
            if (!put.Ok()) {
                r.sectors += static_cast<uint32_t>(took / outSize);
                r.end = TransferEnd::TargetShort;
                r.targetShort = true;
                r.cause = CauseOf(put);
                return StepOutcome::End;
            }
            r.sectors += whole;
        }
        fb.Moved(r.sectors, total);
        if (whole < n) {
            const uint64_t next = base + static_cast<uint64_t>(r.sectors) * 512;
            r.end = !endKnown || next + 512 > driveEnd ? TransferEnd::SourceEnded
                                                       : TransferEnd::ReadFailed;
            if (r.end == TransferEnd::ReadFailed) r.cause = read.cause;
            return StepOutcome::End;
        }
        return StepOutcome::Moved;
    });
    if (r.end == TransferEnd::Complete && r.sectors < total) r.end = TransferEnd::Stopped;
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
        return r;
    }
    auto image = svc.storage.Open(imagePath, OpenMode::Read);
    ImageLayout layout;
    const IoResult header = image ? ReadImageLayout(*image, s.ImageFormat, layout)
                                  : IoResult::Refused(0, "");
    if (!header.Ok()) {
        r.end = TransferEnd::ImageOpenFailed;
        r.cause = header.cause;
        return r;
    }
    if (!layout.Usable()) {
        r.end = TransferEnd::ImageHeaderRefused;
        r.refusal = DataStartRefusal(layout);
        return r;
    }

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
    if (uint64_t driveBytes = 0; DriveLength(s, *drive, driveBytes) &&
                                 base / 512 + total > driveBytes / 512) {
        r.end = TransferEnd::DoesNotFit;
        r.firstSector = base / 512;
        r.targetSectors = driveBytes / 512;
        return r;
    }
    fb.SetStatus(WriteStartText());
    BlockBuffers buf(s, opt.blockSectors);
    uint32_t done = 0;  // sectors taken from the image

    TransferLoop(StepsFor(total, buf.Block()), fb, [&] {
        const uint32_t n = std::min(buf.Block(), total - done);
        uint8_t* in = packed ? buf.Image() : buf.Device();
        const IoResult read = image->ReadAt(dataStart + done * inSize, in, n * inSize);
        const std::size_t got = read.bytes;
        const uint32_t whole = static_cast<uint32_t>(got / inSize);
        if (whole > 0) {
            if (packed) transfer_detail::PackSectors256(buf.Image(), buf.Device(), whole);
            const std::size_t want = std::size_t{whole} * 512;
            const IoResult put =
                drive->WriteAt(base + static_cast<uint64_t>(done) * 512, buf.Device(), want);
            const std::size_t took = put.bytes;
            r.bytes += took;
            // Only sectors the drive took whole are counted as written; a
            // refused write does not stop the loop.
            r.sectors += static_cast<uint32_t>(took / 512);
            if (!put.Ok()) {
                r.targetShort = true;
                if (r.cause.empty()) r.cause = CauseOf(put);
            }
            done += whole;
        }
        fb.Moved(done, total);
        if (whole < n) {
            // The image held these sectors when the transfer began.
            r.end = TransferEnd::ReadFailed;
            r.cause = CauseOf(read);
            return StepOutcome::End;
        }
        return StepOutcome::Moved;
    });
    if (r.end == TransferEnd::Complete && done < total) r.end = TransferEnd::Stopped;
    // What the drive still holds in its buffers must reach the medium before
    // the transfer may count as done.
    const IoResult flushed = drive->Flush();
    if (!flushed.Ok()) {
        r.targetShort = true;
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
