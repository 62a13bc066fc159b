#include "drives/Rescue.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "common/FormatTraits.h"
#include "drives/DriveDiscovery.h"
#include "drives/DrivePath.h"
#include "drives/Geometry.h"
#include "drives/HdfHeader.h"
#include "drives/PageAlignedBuffer.h"
#include "drives/TransferBuffers.h"
#include "drives/TransferSteps.h"

namespace zxft {

namespace {

// A map longer than this is no map of a card or disk of these machines.
constexpr uint64_t kLargestMap = 64u << 20;

uint64_t SteadyMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// What a rescue run holds: the drive, the image, the map and where each
// sector of the range goes.
class Rescuer {
public:
    Rescuer(Storage& drive, Storage& image, RescueMap& map, StorageProvider& storage,
            const RescueOptions& opt, uint64_t firstSector, uint64_t dataStart, bool packed,
            uint32_t stored, TransferFeedback& fb, RescueResult& r)
        : drive_(drive), image_(image), map_(map), storage_(storage), opt_(opt),
          first_(firstSector), dataStart_(dataStart), packed_(packed), stored_(stored), fb_(fb), r_(r),
          block_(std::max<uint32_t>(1, opt.blockSectors)), in_(std::size_t{block_} * 512),
          out_(std::size_t{block_} * stored) {
        now_ = opt.nowMs ? opt.nowMs : SteadyMs;
        lastSave_ = now_();
    }

    // Reads every sector of the span not yet rescued; false when the run
    // must end (a stop, a write that failed, the map not written).
    bool Span(uint64_t from, uint64_t to, bool sectorBySector) {
        for (const RescueBlock& b : map_.NotRescued(from * 512, to * 512)) {
            uint64_t at = b.pos / 512;
            const uint64_t end = b.End() / 512;
            while (at < end) {
                if (fb_.TakeMessageStops() || fb_.StopWithoutMessages()) {
                    r_.transfer.end = TransferEnd::Stopped;
                    return false;
                }
                const uint32_t n = static_cast<uint32_t>(
                    std::min<uint64_t>(sectorBySector ? 1 : block_, end - at));
                if (!Read(at, n)) return false;
                at += n;
                tried_ += n;
                fb_.Moved(std::min(tried_, toTry_), toTry_);
            }
        }
        return true;
    }

    // The image's sectors reach the disk before the map that counts them.
    bool Save(char phase) {
        lastSave_ = now_();
        const IoResult flushed = image_.Flush();
        if (!flushed.Ok()) return WriteFailed(CauseOf(flushed));
        map_.currentStatus = phase;
        const std::string text = map_.Format();
        auto file = storage_.Open(opt_.mapPath, OpenMode::Create);
        IoResult put = file ? file->WriteAt(0, text.data(), text.size())
                            : IoResult::Refused(0, file.Cause());
        if (put.Ok()) put = file->Commit();
        if (!put.Ok()) {
            r_.mapProblem = RescueMapProblem::WriteFailed;
            r_.mapCause = CauseOf(put);
            return false;
        }
        return true;
    }

    uint64_t toTry_ = 0;

private:
    // n sectors from sector at: whole when the drive gives them, else one
    // by one, each bad one zeros in the image and '-' in the map.
    bool Read(uint64_t at, uint32_t n) {
        map_.currentPos = at * 512;
        const IoResult got = drive_.ReadAt(at * 512, in_.data(), std::size_t{n} * 512);
        if (got.Ok()) return Put(at, n, true);
        if (n == 1) {
            lastCause_ = CauseOf(got);
            return Put(at, 1, false);
        }
        // Narrowed in sixteenths: a bad page inside a big request costs a
        // few dozen reads, not one per sector, each of which a failing
        // drive may take long to refuse.
        const uint32_t piece = std::max<uint32_t>(1, (n + 15) / 16);
        for (uint32_t k = 0; k < n; k += piece)
            if (!Read(at + k, std::min(piece, n - k))) return false;
        return true;
    }

    bool Put(uint64_t at, uint32_t n, bool good) {
        const std::size_t bytes = std::size_t{n} * stored_;
        if (!good) std::memset(out_.data(), 0, bytes);
        else if (packed_) transfer_detail::UnpackSectors256(in_.data(), out_.data(), n);
        else std::memcpy(out_.data(), in_.data(), bytes);
        const IoResult put = image_.WriteAt(dataStart_ + (at - first_) * stored_, out_.data(), bytes);
        if (!put.Ok()) return WriteFailed(CauseOf(put));
        map_.Mark(at * 512, uint64_t{n} * 512, good ? RescueStatus::Rescued : RescueStatus::Bad);
        if (good) r_.readThisRun += n;
        // Also while a request is narrowed, the map keeps up.
        if (now_() - lastSave_ >= opt_.saveEveryMs) return Save('*');
        return true;
    }

    bool WriteFailed(const std::string& cause) {
        r_.transfer.end = TransferEnd::TargetShort;
        r_.transfer.cause = cause;
        return false;
    }

    Storage& drive_;
    Storage& image_;
    RescueMap& map_;
    StorageProvider& storage_;
    const RescueOptions& opt_;
    uint64_t first_, dataStart_;
    bool packed_;
    uint32_t stored_;
    TransferFeedback& fb_;
    RescueResult& r_;
    uint32_t block_;
    PageAlignedBuffer in_, out_;
    std::function<uint64_t()> now_;
    uint64_t lastSave_ = 0, tried_ = 0;
    std::string lastCause_;
};

// The map at path, if there is one; a problem when it cannot be taken up.
std::optional<RescueMap> LoadMap(StorageProvider& storage, const std::string& path, RescueResult& r) {
    if (storage.KindOf(path) == TargetKind::Missing) return std::nullopt;
    auto file = storage.Open(path, OpenMode::Read);
    const IoResult size = file ? file->Size() : IoResult::Refused(0, file.Cause());
    if (!size.Ok() || size.bytes > kLargestMap) {
        r.mapProblem = RescueMapProblem::Unreadable;
        r.mapCause = size.Ok() ? "it is too long for a map" : CauseOf(size);
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(size.bytes), '\0');
    const IoResult got = file->ReadAt(0, text.data(), text.size());
    if (!got.Ok()) {
        r.mapProblem = RescueMapProblem::Unreadable;
        r.mapCause = CauseOf(got);
        return std::nullopt;
    }
    std::string why;
    auto map = RescueMap::Parse(text, why);
    if (!map) {
        r.mapProblem = RescueMapProblem::NotAMap;
        r.mapCause = why;
    }
    return map;
}

// The ranges asked for, in order, cut to [from, to) and joined where they touch.
std::vector<SectorRange> Within(std::vector<SectorRange> ranges, uint64_t from, uint64_t to) {
    if (ranges.empty()) ranges.push_back({from, to - from});
    std::sort(ranges.begin(), ranges.end(),
              [](const SectorRange& a, const SectorRange& b) { return a.first < b.first; });
    std::vector<SectorRange> out;
    for (const auto& r : ranges) {
        const uint64_t a = std::max(r.first, from), e = std::min(r.End(), to);
        if (a >= e) continue;
        if (!out.empty() && a <= out.back().End())
            out.back().count = std::max(out.back().End(), e) - out.back().first;
        else
            out.push_back({a, e - a});
    }
    return out;
}

}  // namespace

RescueResult RescueDriveToImage(AppState& s, Services& svc, const std::string& imagePath,
                                TransferFeedback& fb, const RescueOptions& opt) {
    RescueResult r;
    TransferResult& t = r.transfer;
    t.requested = s.SectorCount;
    if (!IsDriveSource(s.SourceIndex)) {
        t.end = TransferEnd::DriveOpenFailed;
        return r;
    }
    const std::string drivePath = DriveDevicePath(s, svc, s.SourceIndex);
    auto drive = svc.storage.Open(drivePath, OpenMode::Read);
    if (!drive) {
        t.end = TransferEnd::DriveOpenFailed;
        t.cause = drive.Cause();
        return r;
    }
    if (SameFile(svc.storage, drivePath, imagePath) || SameFile(svc.storage, drivePath, opt.mapPath)) {
        t.end = TransferEnd::SameFile;
        return r;
    }
    const FormatTraits& file = ImageTraits(s.ImageFormat);
    const bool packed = DriveTraits(s.ImageFormat).EvenBytePacked;
    if (file.HasHeader() && CheckGeometry(s) != GeometryCheck::Usable) {
        t.end = TransferEnd::GeometryUnusable;
        return r;
    }
    std::optional<RescueMap> map = LoadMap(svc.storage, opt.mapPath, r);
    if (r.mapProblem != RescueMapProblem::None) return r;
    r.resumed = map.has_value();
    const uint64_t first = s.StartSector;
    // Sectors past the drive's end are no sectors to rescue.
    const uint64_t driveBytes = DriveBytes(*drive, s, s.SourceIndex);
    uint64_t last = first + s.SectorCount;
    if (driveBytes > 0) last = std::min(last, std::max(first, driveBytes / 512));
    const uint64_t total = last - first;
    const uint64_t dataStart = file.HeaderLength;
    const uint64_t imageBytes = dataStart + total * file.StoredSectorSize;

    if (!r.resumed) {
        // A new image is made whole first, all zeros, and given its name:
        // the map that follows says which of its sectors hold the drive's.
        auto made = svc.storage.Open(imagePath, OpenMode::Create);
        if (!made) {
            t.end = TransferEnd::ImageCreateFailed;
            t.cause = made.Cause();
            return r;
        }
        if (file.HasHeader() && !transfer_detail::PutNewImageHeader(*made, file.EightBitData, s, t))
            return r;
        if (made->SetLength(imageBytes).status != LengthSet::Done) {
            const std::vector<uint8_t> zeros(1u << 20, 0);
            for (uint64_t at = dataStart; at < imageBytes;) {
                const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(zeros.size(), imageBytes - at));
                const IoResult put = made->WriteAt(at, zeros.data(), n);
                if (!put.Ok()) {
                    t.end = TransferEnd::TargetShort;
                    t.cause = CauseOf(put);
                    return r;
                }
                at += n;
            }
        }
        const IoResult committed = made->Commit();
        if (!committed.Ok()) {
            t.end = TransferEnd::TargetShort;
            t.cause = CauseOf(committed);
            return r;
        }
        map.emplace(last * 512);
    } else if (svc.storage.KindOf(imagePath) == TargetKind::Missing) {
        r.mapProblem = RescueMapProblem::NoImage;
        return r;
    }
    t.headerBytes = static_cast<uint32_t>(dataStart);
    auto image = svc.storage.Open(imagePath, OpenMode::ReadWrite);
    if (!image) {
        t.end = TransferEnd::ImageCreateFailed;
        t.cause = image.Cause();
        return r;
    }
    fb.Started(TransferKind::Read);
    map->currentPass = 1;
    const std::vector<SectorRange> ranges = Within(opt.ranges, first, last);
    Rescuer rescuer(*drive, *image, *map, svc.storage, opt, first, dataStart, packed,
                    file.StoredSectorSize, fb, r);
    for (const auto& range : ranges)
        for (const auto& b : map->NotRescued(range.first * 512, range.End() * 512))
            rescuer.toTry_ += b.size / 512;
    bool going = true;
    for (std::size_t i = 0; going && i < ranges.size(); ++i)
        going = rescuer.Span(ranges[i].first, ranges[i].End(), false);
    for (uint32_t pass = 0; going && pass < opt.retries; ++pass) {
        map->currentPass = static_cast<int>(pass + 2);
        for (std::size_t i = 0; going && i < ranges.size(); ++i)
            going = rescuer.Span(ranges[i].first, ranges[i].End(), true);
    }
    // The map is written also after a stop or a failed image write, for
    // what was rescued until then; only a map that cannot be written is not.
    if (r.mapProblem == RescueMapProblem::None)
        rescuer.Save(going ? '+' : '?');
    for (const auto& range : ranges)
        for (const auto& b : map->NotRescued(range.first * 512, range.End() * 512))
            r.bad.push_back({b.pos / 512, b.size / 512});
    uint64_t held = 0;
    for (const auto& range : ranges)
        held += map->BytesOf(RescueStatus::Rescued, range.first * 512, range.End() * 512) / 512;
    t.sectors = static_cast<uint32_t>(std::min<uint64_t>(held, 0xFFFFFFFFu));
    t.bytes = total * file.StoredSectorSize;
    if (!going && t.end == TransferEnd::Complete && r.mapProblem != RescueMapProblem::None)
        t.end = TransferEnd::TargetShort;
    return r;
}

}  // namespace zxft
