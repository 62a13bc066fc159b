#include "zonari/UsedSectors.h"

#include <array>

#include "common/Letters.h"
#include "drives/DriveDiscovery.h"
#include "drives/Recognition.h"
#include "zonari/Catalogue.h"
#include "zonari/VolumeOpen.h"
#include "zonari/ZonariBounds.h"

namespace zxft {

std::optional<std::string> NotAVolume(const std::string& mediumText) {
    if (mediumText.rfind("Zonari DoS", 0) == 0) return std::nullopt;
    if (mediumText == "DOS mbr") return "found a PC master boot record";
    if (mediumText.rfind("PLUSIDEDOS", 0) == 0) return "found an IDEDOS partition table";
    return "found no volume";
}

VolumeUse UsedVolumeSectors(Volume& v, const CylinderGeometry& g) {
    VolumeUse used;
    // A length the medium failed to give is a failed read, not a medium of
    // no sectors: the figures would be wrong without a word.
    if (v.VolumeHandle) {
        const IoResult size = v.VolumeHandle->Size();
        if (size.Failed()) {
            used.readFailed = true;
            used.lengthUnread = true;
            used.readCause = CauseOf(size);
            used.refusal = "its length could not be read";
            return used;
        }
        if (size.Ok()) used.mediumSectors = SectorsInBytes(v, size.bytes);
    }
    used.sectorBytes = v.OnDrive ? 512 : v.Traits->StoredSectorSize;
    SectorRanges ranges{{0, kTableSectors}};
    SectorRanges data, entries, headers;
    for (int z = 0; z < kZonariCount; ++z) {
        const ZonariEntry e = TableEntry(v, z);
        if (e.SizeSectors == 0) continue;  // a zonari of no cylinders holds no sector
        auto fault = TableFault(v, g, z);
        if (!fault && !LoadCatalogue(v, g, z)) {
            used.readFailed = true;
            used.unreadZonari = z;
            used.readCause = v.FailureCause;
            used.refusal = std::string("zonari ") + ZonariLetter(z) + ": its catalogue could not be read" +
                           (v.FailureCause.empty() ? "" : " (" + v.FailureCause + ")");
            return used;
        }
        if (!fault) fault = CatalogueFault(v, z);
        if (fault) {
            used.refusal = "the volume is damaged: " + *fault;
            return used;
        }
        const CatHeader h = ReadCatHeader(v.CatBuffer.data());
        // The catalogue and the files stored after it, without gaps.
        const uint64_t first = ZonariFirstSector(g, e);
        ranges.push_back({first, h.NextFree});
        data.push_back({first + e.CatSectors, h.NextFree - e.CatSectors});
        entries.push_back({first + 1, e.CatSectors - 1u});
        headers.push_back({first, 1});
    }
    // A table without a zonari is none this program wrote: most often one
    // read with the other entry size (an 8-bit volume read as a 512-byte
    // one), where a copy of its "used sectors" would hold nothing.
    if (ranges.size() == 1) {
        used.refusal = "the zonari table holds no zonari";
        return used;
    }
    used.ranges = MergeRanges(std::move(ranges));
    used.writePhases = {MergeRanges(std::move(data)), MergeRanges(std::move(entries)),
                        MergeRanges(std::move(headers)), {{1, kTableSectors - 1}}, {{0, 1}}};
    return used;
}

namespace {

// The first bytes of the medium as the medium tests read them: an image's
// header and then its first data, a drive's or a RAW image's first bytes.
std::array<uint8_t, kSectorBufferSize> FirstBytes(Volume& v) {
    std::array<uint8_t, kSectorBufferSize> b{};
    Storage& st = *v.VolumeHandle;
    if (v.ImageOffset > 0) {
        (void)st.ReadAt(0, b.data(), 128);
        (void)st.ReadAt(v.ImageOffset, b.data() + 128, 512);
    } else {
        (void)st.ReadAt(0, b.data(), b.size());
    }
    return b;
}

}  // namespace

VolumeUse UsedSectorsOfSource(AppState& s, Services& svc, const std::string* mediumText) {
    VolumeUse used;
    Volume v;
    bool whole = true;
    std::string refusal;
    VolumeOpenRequest request;
    request.mode = OpenMode::Read;
    request.tableComplete = &whole;
    request.refusal = &refusal;
    request.sourceRequired = true;
    if (!OpenVolume(v, s, svc, request)) {
        used.readFailed = refusal.empty();
        used.refusal = refusal.empty() ? "the source could not be opened" : refusal;
        return used;
    }
    if (!whole) {
        used.readFailed = true;
        used.readCause = v.FailureCause;
        used.refusal = "its zonari table could not be read";
        return used;
    }
    std::string medium;
    if (mediumText) {
        medium = *mediumText;
    } else {
        const auto first = FirstBytes(v);
        const Recognition r = IsDriveSource(s.SourceIndex)
                                  ? RecogniseDriveMedium(first)
                                  : RecogniseImageMedium(first, v.ImageOffset, s.ImageFormat);
        medium = r.mediumText.value_or("");
    }
    if (auto no = NotAVolume(medium)) {
        used.refusal = *no;
        return used;
    }
    return UsedVolumeSectors(v, GeometryOf(s));
}

}  // namespace zxft
