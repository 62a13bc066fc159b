// The sectors a zonari volume uses: the zonari table and its copy, and in
// each zonari its catalogue and the files' data up to NextFree. Everything
// else holds nothing the volume will ever read, so a backup of a card may
// leave it out and a restore leave it as it is.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "common/AppState.h"
#include "drives/SectorRanges.h"
#include "platform/Services.h"
#include "zonari/Volume.h"

namespace zxft {

struct VolumeUse {
    // Sorted and merged, in the medium's own sectors: a drive's device
    // sectors (on an 8-bit drive each holds one logical sector), an
    // image's sectors after its header.
    SectorRanges ranges;
    // The same sectors in the order a write onto a drive puts them, each
    // phase flushed before the next: the files' data, the catalogues'
    // entry sectors, their headers, the table's copy, the table. A write
    // cut short leaves every zonari whose header it wrote whole.
    std::vector<SectorRanges> writePhases;
    // Why the medium's used sectors cannot be told ("found a PC master boot
    // record", "zonari B: next free sector 1 lies in the catalogue");
    // nothing when ranges holds them.
    std::optional<std::string> refusal;
    // The refusal comes of a read that did not bring every byte: of the
    // catalogue of unreadZonari, or of the table (kNoZonari), for readCause.
    bool readFailed = false;
    int unreadZonari = kNoZonari;
    bool lengthUnread = false;  // the medium's length, not a table or catalogue
    std::string readCause;
    // The logical sectors the medium holds (0 when it does not tell).
    uint64_t mediumSectors = 0;
    // Bytes one of them takes on the medium: 512 on a drive (also an 8-bit
    // one), the image's stored sector size in an image file.
    uint32_t sectorBytes = 512;
    uint64_t Sectors() const { return SectorsIn(ranges); }
    uint64_t UsedBytes() const { return Sectors() * sectorBytes; }
    uint64_t MediumBytes() const { return mediumSectors * sectorBytes; }
};

// What the first bytes of the medium are, as the medium tests tell it, in
// the words of a refusal: nothing for a Zonari DoS volume.
std::optional<std::string> NotAVolume(const std::string& mediumText);

// The used sectors of the open volume v under geometry g: each zonari that
// holds sectors must keep to its place (ZonariBounds) and its catalogue be
// read whole, or the volume is refused as damaged. Loads catalogues into v.
VolumeUse UsedVolumeSectors(Volume& v, const CylinderGeometry& g);

// Opens the current source of s for reading as a volume, tells whether it
// is one (by mediumText, the medium line opening it showed, else from its
// first bytes), and gives its used sectors (or why not).
VolumeUse UsedSectorsOfSource(AppState& s, Services& svc, const std::string* mediumText = nullptr);

}  // namespace zxft
