// The whole volume read and judged: every fault of its zonari table, of
// each zonari's place, catalogue header, NextFree and entries, every
// sector that does not read, and the space an interrupted erase leaves
// between the last file and NextFree. Nothing is written. The faults are
// typed; the words for them are the front ends' (outcomes).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "zonari/Volume.h"

namespace zxft {

enum class CheckFaultKind {
    // The table (no zonari).
    TableUnreadable,      // sector 0 did not read (cause)
    TableCopyUnreadable,  // sector 2 did not read (cause)
    TableCopyDiffers,     // sector 2 is not sector 0
    // A zonari's table entry.
    WrongLetter,          // a: the letter the entry holds
    NoCatalogueSector,
    CatalogueLargerThanZonari,  // a: CatSectors, b: SizeSectors
    OnTable,              // a: StartCylinder
    PastMediumEnd,        // a: last sector, b: sectors of the medium
    OutOfOrder,           // other: the zonari before it that starts later
    OverlapsZonari,       // other: the zonari it overlaps
    // Its catalogue.
    CatalogueUnreadable,  // cause
    HeaderElsewhere,      // a: the header's letter, b: its StartCylinder
    HeaderSizeDiffers,    // a: header SizeSectors, b: table's
    HeaderCatDiffers,     // a: header CatSectors, b: table's
    NextFreeInCatalogue,  // a: NextFree
    NextFreePastEnd,      // a: NextFree, b: SizeSectors
    NextFreeBelowFile,    // file: the highest one; a: NextFree, b: the end of that file
    // Its files.
    FileInCatalogue,      // a: FileStart
    FileOutsideZonari,    // a: first sector past the file, b: SizeSectors
    FilesOverlap,         // file and otherFile
    LengthPastSectors,    // a: Length, b: bytes its sectors hold
    UnknownKind,          // a: the Type byte
    FileUnreadable,       // cause
    LeftoverSlots,        // a: first slot, b: how many hold leftover bytes
    // Not damage: sectors between the last file and NextFree that no file
    // holds, as an erase cut off between its two writes leaves them.
    Leaked,               // a: sectors, b: first of them
};

struct CheckFault {
    CheckFaultKind kind = CheckFaultKind::TableUnreadable;
    int zonari = kNoZonari;   // kNoZonari for the table
    int slot = -1;            // the file's slot, -1 where no file is meant
    std::string file;         // its Name without trailing spaces
    std::string otherFile;
    int other = kNoZonari;
    uint64_t a = 0, b = 0;
    std::string cause;        // the system's words for a failed read
};

// Damage, as against leaked space.
inline bool IsDamage(const CheckFault& f) { return f.kind != CheckFaultKind::Leaked; }

struct VolumeCheckResult {
    std::vector<CheckFault> faults;   // table first, then zonari by zonari
    uint64_t leakedSectors = 0;
    bool Sound() const {
        for (const CheckFault& f : faults)
            if (IsDamage(f)) return false;
        return true;
    }
    int DamageCount() const {
        int n = 0;
        for (const CheckFault& f : faults) n += IsDamage(f) ? 1 : 0;
        return n;
    }
};

// Reads the table (sector 0 into SectorBuffer, and its copy), then every
// zonari's catalogue and file data, under geometry g. CatBuffer holds no
// zonari's catalogue afterwards.
VolumeCheckResult CheckWholeVolume(Volume& v, const CylinderGeometry& g);

// The same for one zonari of the table already read: what the desktop's
// usage line shows.
VolumeCheckResult CheckOneZonari(Volume& v, const CylinderGeometry& g, int zonari);

}  // namespace zxft
