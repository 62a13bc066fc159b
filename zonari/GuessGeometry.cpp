#include "zonari/GuessGeometry.h"

#include "platform/Storage.h"
#include "zonari/Catalogue.h"
#include "zonari/Volume.h"
#include "zonari/VolumeFormat.h"

namespace zxft {

bool ProductMatches(Volume& v, uint32_t product, uint64_t mediumBytes, bool* readFailed) {
    static const char kLetters[3] = {'A', 'B', 'C'};
    // One logical sector at a time: the CatHeader's Letter is all that is
    // looked at. The part of a read that does not come is cleared by the
    // volume layer, so an old catalogue in a buffer can never pass for a match.
    uint8_t sector[512];
    for (int i = 0; i < 3; ++i) {
        const ZonariEntry e = TableEntry(v, i);
        const uint64_t at = static_cast<uint64_t>(e.StartCylinder) * product;
        if (!ReadVolumeSectors(v, at, 1, sector) && readFailed) {
            const uint64_t end = VolumeBytePosition(v, at + 1);
            if (end != kNoVolumePosition && end <= mediumBytes) *readFailed = true;
        }
        if (sector[cat_header::Letter] != static_cast<uint8_t>(kLetters[i])) return false;
    }
    return true;
}

GuessResult FindCylinderProduct(Volume& v, const std::function<void(uint32_t)>& onCandidate) {
    uint64_t mediumBytes = UINT64_MAX;
    if (v.VolumeHandle) {
        const IoResult size = v.VolumeHandle->Size();
        if (size.Ok()) mediumBytes = size.bytes;
    }
    GuessResult r;
    for (uint32_t p = kGuessFirstProduct; p <= kGuessLastProduct; ++p) {
        if (onCandidate) onCandidate(p);
        if (ProductMatches(v, p, mediumBytes, &r.readFailed)) {
            r.found = true;
            r.product = p;
            return r;
        }
        if (r.readFailed) {
            r.cause = v.FailureCause;
            return r;
        }
    }
    return r;
}

bool ApplyCylinderProduct(AppState& s, uint32_t product) {
    if (product % 17 == 0) {
        s.SectorsPerTrack = 17;
        s.Heads = product / 17;
        return true;
    }
    if (product % 32 == 0) {
        s.SectorsPerTrack = 32;
        s.Heads = product / 32;
        return true;
    }
    return false;
}

std::string CandidateStatusText(uint32_t product) {
    return std::to_string(product) + " is Sec/tr*Heads ";
}

std::string GuessedStatusText(uint32_t product) { return std::to_string(product) + " guess... "; }

}  // namespace zxft
