#include "drives/ImageOpen.h"

#include <algorithm>

#include "common/FormatTraits.h"
#include "drives/DriveList.h"
#include "drives/HdfHeader.h"

namespace zxft {

namespace {

uint32_t Held32(uint64_t v) { return v > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(v); }

}  // namespace

ImageStart MeasureImage(const std::array<uint8_t, kSectorBufferSize>& b, uint64_t n,
                        int32_t imageFormat) {
    ImageStart m;
    m.byteLength = n;
    m.layout = ImageLayoutOf(b.data(), b.size(), n, imageFormat);
    const FormatTraits& t = ImageTraits(imageFormat);
    if (!t.HasHeader()) {
        m.SectorCount = Held32(n / t.StoredSectorSize);
        const DiskGeometry g = FitProposal(
            m.SectorCount,
            {Held32(n / t.StoredSectorSize / (kRawProposedHeads * kRawProposedSectorsPerTrack)),
             kRawProposedHeads, kRawProposedSectorsPerTrack});
        m.Heads = g.Heads;
        m.SectorsPerTrack = g.SectorsPerTrack;
        m.Cylinders = g.Cylinders;
        m.dataStart = 0;
        return m;
    }
    const HdfGeometry g = ReadHdfHeader(b.data());
    m.Heads = g.Heads;
    m.SectorsPerTrack = g.SectorsPerTrack;
    m.Cylinders = g.Cylinders;
    if (!m.layout.Usable()) return m;
    const uint64_t start = m.layout.DataStart;
    const uint64_t data = n < start ? 0 : n - start;
    // The header's flag, not the radio button, tells the sector size.
    const FormatTraits& kind = g.Sectors256 ? format_traits::kHdf256 : format_traits::kHdf;
    m.SectorCount = Held32(data / kind.StoredSectorSize);
    m.dataStart = static_cast<uint32_t>(start);
    return m;
}

std::optional<int32_t> KindNamedByHeader(const uint8_t* first, std::size_t n) {
    if (!HasHdfSignature(first, n)) return std::nullopt;
    const bool flag256 = n > static_cast<std::size_t>(hdf_header::Flags) && first[hdf_header::Flags] == 1;
    return flag256 ? kFormatHdf256 : kFormatHdf;
}

std::optional<int32_t> HeaderOverrules(StorageProvider& storage, const std::string& path,
                                       int32_t format) {
    OpenResult file = storage.Open(path, OpenMode::Read);
    if (!file) return std::nullopt;
    std::array<uint8_t, kHdfHeaderSize> first{};
    const IoResult got = file->ReadAt(0, first.data(), first.size());
    const std::optional<int32_t> named = KindNamedByHeader(first.data(), got.bytes);
    if (!named || *named == format) return std::nullopt;
    return named;
}

bool OpenImageFile(AppState& s, StorageProvider& storage, const std::string& path,
                   ImageStart* measured) {
    std::array<uint8_t, kSectorBufferSize> first{};
    uint64_t n = 0;
    int32_t format = s.ImageFormat;
    ImageStart m;
    {
        OpenResult file = storage.Open(path, OpenMode::Read);
        if (!file) {
            if (measured) measured->openCause = file.Cause();
            return false;
        }
        // Why the file that opened could not be measured, for the caller's line.
        const auto unread = [&](const IoResult& r) {
            if (measured) measured->readCause = CauseOf(r).empty() ? "it came short" : CauseOf(r);
            return false;
        };
        const IoResult size = file->Size();
        if (!size.Ok()) return unread(size);
        n = size.bytes;
        // A short file fills what it has and the rest stays zero; a read
        // that brings less than the file holds is a failure, not a short file.
        const std::size_t want = n < first.size() ? static_cast<std::size_t>(n) : first.size();
        const IoResult head = file->ReadAt(0, first.data(), first.size());
        if (head.bytes < want) return unread(head);
        const std::optional<int32_t> named = KindNamedByHeader(first.data(), want);
        if (named) format = *named;
        m = MeasureImage(first, n, format);
        m.kind = format;
        m.kindFromHeader = named.has_value();
        if (!m.layout.Usable()) {
            if (measured) *measured = m;
            return false;
        }
        if (m.dataStart > kHdfHeaderSize) {
            uint8_t* data = first.data() + kHdfHeaderSize;
            const std::size_t room = first.size() - kHdfHeaderSize;
            std::fill(data, data + room, 0);
            const uint64_t left = n - m.dataStart;
            const std::size_t wantData = left < room ? static_cast<std::size_t>(left) : room;
            const IoResult start = file->ReadAt(m.dataStart, data, room);
            if (start.bytes < wantData) {
                m.readCause = CauseOf(start).empty() ? "it came short" : CauseOf(start);
                if (measured) *measured = m;
                return false;
            }
        }
    }
    s.SectorBuffer = first;
    s.SourcePath = path;
    s.SourceIndex = kSourceImage;
    s.Heads = m.Heads;
    s.SectorsPerTrack = m.SectorsPerTrack;
    s.Cylinders = m.Cylinders;
    s.SectorCount = m.SectorCount;
    s.StartSector = 0;
    if (measured) *measured = m;
    return true;
}

}  // namespace zxft
