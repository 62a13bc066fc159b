#include "drives/ImageLayout.h"

#include <algorithm>

#include "common/Bytes.h"
#include "drives/HdfHeader.h"

namespace zxft {

uint32_t ImageLayout::Sectors() const {
    if (!Usable() || FileSize <= DataStart) return 0;
    const uint64_t n = (FileSize - DataStart) / Traits->StoredSectorSize;
    return n > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(n);
}

uint64_t ImageLayout::TailBytes() const {
    if (!Usable() || FileSize <= DataStart) return 0;
    return (FileSize - DataStart) % Traits->StoredSectorSize;
}

ImageLayout ImageLayoutOf(const uint8_t* first, std::size_t got, uint64_t n, int32_t imageFormat) {
    ImageLayout l;
    l.Traits = &ImageTraits(imageFormat);
    l.FileSize = n;
    l.HeaderLength = l.Traits->HeaderLength;
    l.DataStart = l.Traits->HeaderLength;
    if (!l.Traits->HasHeader()) return l;
    // A header cut short is no header to take an offset from: the file holds
    // no sectors, as any file shorter than 128 bytes read as HDF.
    const std::size_t have = static_cast<std::size_t>(std::min<uint64_t>(got, n));
    if (have < kHdfHeaderSize || !HasHdfSignature(first, have)) return l;
    if (first[hdf_header::Version] == kHdfVersion11)
        l.HeaderLength = static_cast<uint32_t>(kHdfHeaderSizeV11);
    l.DataStart = GetLe16(first + hdf_header::DataOffset);
    if (l.DataStart < l.HeaderLength) l.Check = DataStartCheck::InsideHeader;
    else if (l.DataStart > n) l.Check = DataStartCheck::PastEnd;
    return l;
}

IoResult ReadImageLayout(Storage& file, int32_t imageFormat, ImageLayout& layout) {
    const IoResult size = file.Size();
    if (!size.Ok()) return size.Failed() ? size : IoResult::Refused(0, CauseOf(size));
    const uint64_t n = size.bytes;
    uint8_t first[kHdfHeaderSize] = {};
    const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(n, sizeof first));
    if (ImageTraits(imageFormat).HasHeader()) {
        // A file shorter than a header ends the read early; that is no failure.
        const IoResult read = file.ReadAt(0, first, sizeof first);
        if (read.bytes < want) return read.Failed() ? read : IoResult::Refused(read.bytes, CauseOf(read));
    }
    layout = ImageLayoutOf(first, want, n, imageFormat);
    return IoResult::Moved(want);
}

std::string DataStartRefusal(const ImageLayout& l) {
    const std::string at = "The HDF header puts the sector data at byte " + std::to_string(l.DataStart);
    switch (l.Check) {
        case DataStartCheck::InsideHeader:
            return at + ", inside the header's own " + std::to_string(l.HeaderLength) + " bytes.";
        case DataStartCheck::PastEnd:
            return at + ", past the end of the file (" + std::to_string(l.FileSize) + " bytes).";
        case DataStartCheck::Fits: break;
    }
    return {};
}

}  // namespace zxft
