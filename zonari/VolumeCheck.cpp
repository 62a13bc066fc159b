#include "zonari/VolumeCheck.h"

#include <algorithm>
#include <cstring>

#include "common/Letters.h"
#include "zonari/Catalogue.h"
#include "zonari/ZonariBounds.h"

namespace zxft {

namespace {

// The entry's name without its trailing spaces, as the user reads it.
std::string ShownName(const CatEntry& e) {
    std::string n(e.Name.begin(), e.Name.end());
    n = n.substr(0, n.find('\0'));
    while (!n.empty() && n.back() == ' ') n.pop_back();
    return n;
}

CheckFault Fault(CheckFaultKind kind, int zonari, uint64_t a = 0, uint64_t b = 0) {
    CheckFault f;
    f.kind = kind;
    f.zonari = zonari;
    f.a = a;
    f.b = b;
    return f;
}

CheckFault FileFault(CheckFaultKind kind, int zonari, int slot, const CatEntry& e, uint64_t a = 0,
                     uint64_t b = 0) {
    CheckFault f = Fault(kind, zonari, a, b);
    f.slot = slot;
    f.file = ShownName(e);
    return f;
}

// The faults of zonari z's table entry; none for a zonari of no cylinders,
// which holds nothing and whose place is the next one's.
void CheckPlace(const Volume& v, const CylinderGeometry& g, int z, std::vector<CheckFault>& out) {
    const ZonariEntry e = TableEntry(v, z);
    if (e.Letter != static_cast<uint8_t>(ZonariLetter(z))) out.push_back(Fault(CheckFaultKind::WrongLetter, z, e.Letter));
    if (e.SizeSectors == 0) return;
    if (e.CatSectors == 0) {
        out.push_back(Fault(CheckFaultKind::NoCatalogueSector, z));
        return;
    }
    if (e.SizeSectors < e.CatSectors)
        out.push_back(Fault(CheckFaultKind::CatalogueLargerThanZonari, z, e.CatSectors, e.SizeSectors));
    const uint64_t first = ZonariFirstSector(g, e);
    if (first < kTableSectors) out.push_back(Fault(CheckFaultKind::OnTable, z, e.StartCylinder));
    const uint64_t end = first + e.SizeSectors;
    if (const auto sectors = VolumeSectors(v); sectors && end > *sectors)
        out.push_back(Fault(CheckFaultKind::PastMediumEnd, z, end - 1, *sectors));
    // Zonaris lie in the order of their letters; each pair is told once, at
    // the later letter.
    for (int o = z - 1; o >= 0; --o) {
        const ZonariEntry before = TableEntry(v, o);
        if (before.SizeSectors == 0) continue;
        if (before.StartCylinder > e.StartCylinder) {
            CheckFault f = Fault(CheckFaultKind::OutOfOrder, z);
            f.other = o;
            out.push_back(f);
        }
        break;
    }
    for (int o = 0; o < z; ++o) {
        const ZonariEntry other = TableEntry(v, o);
        if (other.SizeSectors == 0) continue;
        const uint64_t ofirst = ZonariFirstSector(g, other);
        if (first < ofirst + other.SizeSectors && ofirst < end) {
            CheckFault f = Fault(CheckFaultKind::OverlapsZonari, z);
            f.other = o;
            out.push_back(f);
        }
    }
}

bool PlaceSound(const std::vector<CheckFault>& faults, std::size_t from) {
    for (std::size_t i = from; i < faults.size(); ++i)
        if (faults[i].kind != CheckFaultKind::WrongLetter) return false;
    return true;
}

// The catalogue and files of zonari z, whose place is sound.
void CheckContents(Volume& v, const CylinderGeometry& g, int z, std::vector<CheckFault>& out,
                   uint64_t& leaked) {
    const ZonariEntry t = TableEntry(v, z);
    if (t.SizeSectors == 0) return;
    if (!LoadCatalogue(v, g, z)) {
        CheckFault f = Fault(CheckFaultKind::CatalogueUnreadable, z);
        f.cause = v.FailureCause;
        out.push_back(f);
        return;
    }
    const CatHeader h = ReadCatHeader(v.CatBuffer.data());
    if (h.Letter != t.Letter || h.StartCylinder != t.StartCylinder) {
        // Another place of the disk, most often read under the wrong
        // geometry: nothing in it is this zonari's.
        out.push_back(Fault(CheckFaultKind::HeaderElsewhere, z, h.Letter, h.StartCylinder));
        v.CatZonari = kNoZonari;
        return;
    }
    if (h.SizeSectors != t.SizeSectors)
        out.push_back(Fault(CheckFaultKind::HeaderSizeDiffers, z, h.SizeSectors, t.SizeSectors));
    if (h.CatSectors != t.CatSectors)
        out.push_back(Fault(CheckFaultKind::HeaderCatDiffers, z, h.CatSectors, t.CatSectors));
    bool nextFreeSound = true;
    if (h.NextFree < t.CatSectors) {
        out.push_back(Fault(CheckFaultKind::NextFreeInCatalogue, z, h.NextFree));
        nextFreeSound = false;
    } else if (h.NextFree > t.SizeSectors) {
        out.push_back(Fault(CheckFaultKind::NextFreePastEnd, z, h.NextFree, t.SizeSectors));
        nextFreeSound = false;
    }

    const uint32_t ss = v.SectorSize();
    // The slots as the table's catalogue holds them; a header that claims
    // fewer catalogue sectors is told above.
    const CatalogueSlots slots(v.CatBuffer.data(),
                               static_cast<uint64_t>(std::min<uint32_t>(t.CatSectors, t.SizeSectors)) * ss, ss);
    const uint32_t used = slots.Used();
    struct Run {
        uint32_t start, end;
        int slot;
        CatEntry e;
    };
    std::vector<Run> runs;
    uint32_t highest = t.CatSectors;
    int highestSlot = -1;
    // A file outside its place says nothing of where the last one ends.
    bool misplaced = false;
    for (uint32_t k = 0; k < used; ++k) {
        const CatEntry e = slots.Entry(k);
        const int slot = static_cast<int>(k);
        if (e.Type > 3) out.push_back(FileFault(CheckFaultKind::UnknownKind, z, slot, e, e.Type));
        if (e.Length > static_cast<uint64_t>(e.FileSectors) * ss)
            out.push_back(FileFault(CheckFaultKind::LengthPastSectors, z, slot, e, e.Length,
                                    static_cast<uint64_t>(e.FileSectors) * ss));
        if (e.FileSectors == 0) continue;
        const uint32_t end = static_cast<uint32_t>(e.FileStart) + e.FileSectors;
        if (e.FileStart < t.CatSectors) {
            out.push_back(FileFault(CheckFaultKind::FileInCatalogue, z, slot, e, e.FileStart));
            misplaced = true;
            continue;
        }
        if (end > t.SizeSectors) {
            out.push_back(FileFault(CheckFaultKind::FileOutsideZonari, z, slot, e, end, t.SizeSectors));
            misplaced = true;
            continue;
        }
        runs.push_back({e.FileStart, end, slot, e});
        if (end > highest) {
            highest = end;
            highestSlot = slot;
        }
    }
    // Every pair that shares a sector, told once.
    std::vector<Run> byStart = runs;
    std::sort(byStart.begin(), byStart.end(), [](const Run& a, const Run& b) { return a.start < b.start; });
    for (std::size_t i = 0; i < byStart.size(); ++i)
        for (std::size_t j = i + 1; j < byStart.size() && byStart[j].start < byStart[i].end; ++j) {
            CheckFault f = FileFault(CheckFaultKind::FilesOverlap, z, byStart[j].slot, byStart[j].e);
            f.otherFile = ShownName(byStart[i].e);
            out.push_back(f);
        }
    if (nextFreeSound && highest > h.NextFree) {
        out.push_back(FileFault(CheckFaultKind::NextFreeBelowFile, z, highestSlot,
                                slots.Entry(static_cast<uint32_t>(highestSlot)), h.NextFree, highest));
    } else if (nextFreeSound && !misplaced && highest < h.NextFree) {
        out.push_back(Fault(CheckFaultKind::Leaked, z, h.NextFree - highest, highest));
        leaked += h.NextFree - highest;
    }
    // Bytes behind the end of the list: harmless while nothing fills the
    // free slot, but any program that does lists them.
    uint64_t firstLeft = 0, left = 0;
    for (uint64_t k = used + 1; slots.Holds(k); ++k)
        if (HoldsLeftover(slots, k)) {
            if (left++ == 0) firstLeft = k;
        }
    if (left) out.push_back(Fault(CheckFaultKind::LeftoverSlots, z, firstLeft, left));

    // The data of every file that lies inside the zonari must read.
    const uint64_t first = ZonariFirstSector(g, t);
    std::vector<uint8_t> data(static_cast<std::size_t>(255) * ss);
    for (const Run& r : runs) {
        if (ReadVolumeSectors(v, first + r.start, r.e.FileSectors, data.data())) continue;
        CheckFault f = FileFault(CheckFaultKind::FileUnreadable, z, r.slot, r.e);
        f.cause = v.FailureCause;
        out.push_back(f);
    }
}

}  // namespace

VolumeCheckResult CheckOneZonari(Volume& v, const CylinderGeometry& g, int zonari) {
    VolumeCheckResult r;
    CheckPlace(v, g, zonari, r.faults);
    if (PlaceSound(r.faults, 0)) CheckContents(v, g, zonari, r.faults, r.leakedSectors);
    return r;
}

VolumeCheckResult CheckWholeVolume(Volume& v, const CylinderGeometry& g) {
    VolumeCheckResult r;
    v.FailureCause.clear();
    if (!ReadZonariTable(v)) {
        CheckFault f = Fault(CheckFaultKind::TableUnreadable, kNoZonari);
        f.cause = v.FailureCause;
        r.faults.push_back(f);
        return r;
    }
    const uint32_t ss = v.SectorSize();
    std::vector<uint8_t> copy(ss);
    v.FailureCause.clear();
    if (!ReadVolumeSectors(v, 2, 1, copy.data())) {
        CheckFault f = Fault(CheckFaultKind::TableCopyUnreadable, kNoZonari);
        f.cause = v.FailureCause;
        r.faults.push_back(f);
    } else if (std::memcmp(copy.data(), v.SectorBuffer.data(), ss) != 0) {
        r.faults.push_back(Fault(CheckFaultKind::TableCopyDiffers, kNoZonari));
    }
    for (int z = 0; z < kZonariCount; ++z) {
        const std::size_t from = r.faults.size();
        CheckPlace(v, g, z, r.faults);
        v.FailureCause.clear();
        if (PlaceSound(r.faults, from)) CheckContents(v, g, z, r.faults, r.leakedSectors);
    }
    v.CatZonari = kNoZonari;
    return r;
}

}  // namespace zxft
