#include "drives/ImageOpen.h"

#include "common/FormatTraits.h"
#include "drives/HdfHeader.h"

namespace zxft {

namespace {

uint32_t Held32(uint64_t v) { return v > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(v); }

}  // namespace

ImageStart MeasureImage(const std::array<uint8_t, kSectorBufferSize>& b, uint64_t n,
                        int32_t imageFormat) {
    ImageStart m;
    m.byteLength = n;
    const FormatTraits& t = ImageTraits(imageFormat);
    if (!t.HasHeader()) {
        m.Heads = kRawProposedHeads;
        m.SectorsPerTrack = kRawProposedSectorsPerTrack;
        m.SectorCount = Held32(n / t.StoredSectorSize);
        m.Cylinders = Held32(n / t.StoredSectorSize / (kRawProposedHeads * kRawProposedSectorsPerTrack));
        m.dataStart = 0;
        return m;
    }
    const HdfGeometry g = ReadHdfHeader(b.data());
    m.Heads = g.Heads;
    m.SectorsPerTrack = g.SectorsPerTrack;
    m.Cylinders = g.Cylinders;
    const uint64_t data = n < t.HeaderLength ? 0 : n - t.HeaderLength;
    // The header's flag, not the radio button, tells the sector size.
    const FormatTraits& layout = g.Sectors256 ? format_traits::kHdf256 : format_traits::kHdf;
    m.SectorCount = Held32(data / layout.StoredSectorSize);
    m.dataStart = t.HeaderLength;
    return m;
}

bool OpenImageFile(AppState& s, StorageProvider& storage, const std::string& path,
                   ImageStart* measured) {
    std::array<uint8_t, kSectorBufferSize> first{};
    uint64_t n = 0;
    {
        std::unique_ptr<Storage> file = storage.Open(path, OpenMode::Read);
        if (!file) return false;
        const IoResult size = file->Size();
        if (!size.Ok()) return false;
        n = size.bytes;
        // A short file fills what it has and the rest stays zero; a read
        // that brings less than the file holds is a failure, not a short file.
        const std::size_t want = n < first.size() ? static_cast<std::size_t>(n) : first.size();
        if (file->ReadAt(0, first.data(), first.size()).bytes < want) return false;
    }
    s.SectorBuffer = first;
    s.SourcePath = path;
    s.SourceIndex = kSourceImage;
    const ImageStart m = MeasureImage(first, n, s.ImageFormat);
    s.Heads = m.Heads;
    s.SectorsPerTrack = m.SectorsPerTrack;
    s.Cylinders = m.Cylinders;
    s.SectorCount = m.SectorCount;
    s.StartSector = 0;
    if (measured) *measured = m;
    return true;
}

}  // namespace zxft
