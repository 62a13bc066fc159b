#include "init/LayoutWriter.h"

#include <algorithm>
#include <cstring>

#include "common/FormatTraits.h"
#include "common/Letters.h"
#include "common/ZeroSector.h"
#include "drives/DriveDiscovery.h"
#include "drives/DrivePath.h"
#include "zonari/Volume.h"
#include "zonari/VolumeFormat.h"

namespace zxft {

namespace {

uint32_t SectorSizeOf(const InitState& st) { return ImageTraits(st.ImageFormat).SectorSize; }
uint32_t EntrySizeOf(const InitState& st) { return ImageTraits(st.ImageFormat).TableEntrySize; }

bool WriteCounted(AppState& s, uint64_t sector, const uint8_t* src, InitWriteReport& r) {
    // A refused sector does not stop the writing: every other sector of the
    // layout still goes where it belongs, and the report names the failures.
    if (WriteVolumeSector(s.Volume, sector, src)) {
        ++r.sectorsWritten;
        return true;
    }
    if (r.failedWrites++ == 0) r.firstFailedSector = sector;
    return false;
}

// On a drive every logical sector is one 512-byte device sector, also on
// an 8-bit drive, where only its even bytes carry data; an image holds its
// sectors after its header's data offset.
uint64_t SectorsHeld(const VolumeAccess& v, bool drive, uint64_t bytes) {
    if (drive) return bytes / 512;
    return bytes > v.ImageOffset ? (bytes - v.ImageOffset) / v.SectorSize : 0;
}

}  // namespace

LayoutEntry PlanEntry(const InitState& st, int i) {
    LayoutEntry e;
    e.Letter = static_cast<uint8_t>(ZonariLetter(i));
    e.StartCylinder = PlanStartCylinder(st, i);
    e.CatSectors = RowCatSectors(st, i);
    const uint64_t size = RowSizeSectors(st, i);
    e.SizeSectors = size >= kMaxZonariSectors ? 0xFFFF : static_cast<uint16_t>(size);
    e.FirstSector = e.StartCylinder * st.SectorsPerCylinder;
    return e;
}

PlanCheck CheckPlanCylinders(const InitState& st) {
    // The last start is the largest; a zonari of 0 cylinders after the end
    // starts there too, so the start of every row is checked, not the end.
    return PlanStartCylinder(st, kZonariCount - 1) > 0xFFFF ? PlanCheck::CylinderOverflow
                                                            : PlanCheck::Fits;
}

PlanCheck CheckPlanFitsTarget(AppState& s, const InitState& st, bool imageMayGrow,
                              uint64_t* targetSectors) {
    if (!s.Volume.VolumeHandle) return PlanCheck::Fits;
    const bool drive = IsDriveSource(s.SourceIndex);
    if (!drive && imageMayGrow) return PlanCheck::Fits;
    uint64_t bytes = 0;
    if (drive) {
        bytes = DriveBytes(*s.Volume.VolumeHandle, s, s.SourceIndex);
        if (bytes == 0) return PlanCheck::Fits;  // nothing to measure it by
    } else {
        const IoResult size = s.Volume.VolumeHandle->Size();
        if (!size.Ok()) return PlanCheck::Fits;
        bytes = size.bytes;
    }
    const uint64_t sectors = SectorsHeld(s.Volume, drive, bytes);
    if (targetSectors) *targetSectors = sectors;
    return PlanEndSector(st) > sectors ? PlanCheck::PastEnd : PlanCheck::Fits;
}

std::optional<uint64_t> MeasureInitTarget(const AppState& s, Services& svc) {
    if (IsDriveSource(s.SourceIndex)) {
        // The drive is not opened for this: its length is the last scan's.
        const uint64_t bytes = ScannedDriveBytes(s, s.SourceIndex);
        if (bytes == 0) return std::nullopt;
        return SectorsHeld(s.Volume, true, bytes);
    }
    if (s.SourceIndex != kSourceImage) return std::nullopt;
    VolumeAccess v;
    v.VolumeHandle = svc.storage.Open(s.SourcePath, OpenMode::Read).Take();
    if (!v.VolumeHandle) return std::nullopt;
    if (SetVolumeAccessFromHeader(v, s.SourceIndex, s.ImageFormat) != DataStartRead::Taken)
        return std::nullopt;
    const IoResult size = v.VolumeHandle->Size();
    if (!size.Ok()) return std::nullopt;
    return SectorsHeld(v, false, size.bytes);
}

void BuildZonariTable(const InitState& st, uint8_t* dst) {
    const uint32_t entrySize = EntrySizeOf(st);
    std::memset(dst, 0, SectorSizeOf(st));
    for (int i = 0; i < kZonariCount; ++i) {
        const LayoutEntry le = PlanEntry(st, i);
        ZonariEntry e;
        e.Letter = le.Letter;
        e.StartCylinder = static_cast<uint16_t>(le.StartCylinder);
        e.CatSectors = le.CatSectors;
        e.SizeSectors = le.SizeSectors;
        WriteZonariEntry(dst, entrySize, i, e);
    }
    if (ImageTraits(st.ImageFormat).EightBitData) {
        dst[kEightBitMarkOffset] = 'J';
        dst[kEightBitMarkOffset + 1] = 'R';
    }
}

void BuildCatHeaderSector(const InitState& st, int i, uint8_t* dst) {
    std::memset(dst, 0, SectorSizeOf(st));
    const LayoutEntry le = PlanEntry(st, i);
    CatHeader h;
    h.NextFree = le.CatSectors;
    h.SizeSectors = le.SizeSectors;
    h.CatSectors = le.CatSectors;
    h.Letter = le.Letter;
    h.StartCylinder = static_cast<uint16_t>(le.StartCylinder);
    WriteCatHeader(dst, h);
}

bool OpenInitTarget(AppState& s, Services& svc, std::string* refusal) {
    s.Volume.VolumeHandle.reset();
    if (IsDriveSource(s.SourceIndex)) {
        s.SourcePath = DriveDevicePath(s, svc, s.SourceIndex);
    } else if (s.SourceIndex != kSourceImage) {
        return false;  // nothing selected: nothing is opened, whatever SourcePath still holds
    }
    s.Volume.FailureCause.clear();
    s.Volume.VolumeHandle = svc.storage.Open(s.SourcePath, OpenMode::ReadWrite).Take();
    if (!s.Volume.VolumeHandle) return false;
    if (SetVolumeAccessFromHeader(s.Volume, s.SourceIndex, s.ImageFormat, refusal) != DataStartRead::Taken) {
        s.Volume.VolumeHandle.reset();
        return false;
    }
    return true;
}

void WriteZonariTable(AppState& s, const InitState& st, InitWriteReport& r) {
    uint8_t table[512];
    BuildZonariTable(st, table);
    // The copy first: sector 0 is what readers take, and it is the last
    // sector of the layout to reach the medium.
    WriteCounted(s, 2, table, r);
    WriteCounted(s, 0, table, r);
}

void WriteEmptyCatalogues(AppState& s, const InitState& st, InitWriteReport& r) {
    uint8_t header[512];
    for (int i = 0; i < kZonariCount; ++i) {
        const LayoutEntry le = PlanEntry(st, i);
        BuildCatHeaderSector(st, i, header);
        WriteCounted(s, le.FirstSector, header, r);
        for (uint32_t k = 1; k <= st.ZonariPlan[i].EntrySectors; ++k)
            WriteCounted(s, le.FirstSector + k, kZeroSector.data(), r);
    }
}

namespace {

// An image let grow to a larger plan would end after the last catalogue
// written, inside the last zonari; it is made to hold every zonari whole,
// so that none reaches past its end. The sector written lies past the old
// end: nothing that was there is overwritten.
void GrowImageToPlan(AppState& s, const InitState& st, InitWriteReport& r) {
    // A layout that failed already stays as short as it is.
    if (r.failedWrites != 0 || IsDriveSource(s.SourceIndex) || !s.Volume.VolumeHandle) return;
    const IoResult size = s.Volume.VolumeHandle->Size();
    if (!size.Ok()) return;
    const uint64_t end = PlanEndSector(st);
    if (SectorsHeld(s.Volume, false, size.bytes) >= end) return;
    if (!WriteVolumeSector(s.Volume, end - 1, kZeroSector.data()) && r.failedWrites++ == 0)
        r.firstFailedSector = end - 1;
}

}  // namespace

InitWriteReport WriteLayout(AppState& s, const InitState& st) {
    InitWriteReport r;
    // The plan was made for this format; the sectors must be written with it.
    if (SetVolumeAccessFromHeader(s.Volume, s.SourceIndex, st.ImageFormat) != DataStartRead::Taken) {
        r.headerRefused = true;
        s.Volume.VolumeHandle.reset();
        return r;
    }
    // Ordered for a crash or a power loss after any write: the old table
    // goes first, so that until the new one is written the medium reads as
    // not initialised, never as a table over catalogues not yet written;
    // the new table comes last, once every catalogue is on the medium.
    if (!WriteVolumeSector(s.Volume, 0, kZeroSector.data()) || !FlushVolume(s.Volume)) {
        // The old table still stands: its catalogues must not be overwritten.
        ++r.failedWrites;
        r.cause = s.Volume.FailureCause;
        s.Volume.VolumeHandle.reset();
        return r;
    }
    WriteEmptyCatalogues(s, st, r);
    GrowImageToPlan(s, st, r);
    // A catalogue that did not reach the medium keeps the table away: the
    // medium stays uninitialised rather than showing garbage as files.
    if (r.failedWrites == 0 && !FlushVolume(s.Volume)) r.flushFailed = true;
    if (r.failedWrites == 0 && !r.flushFailed)
        WriteZonariTable(s, st, r);
    else
        r.tableWithheld = true;
    if (!FlushVolume(s.Volume)) r.flushFailed = true;
    r.cause = s.Volume.FailureCause;
    s.Volume.VolumeHandle.reset();
    return r;
}

uint32_t LayoutSectorWrites(const InitState& st) {
    uint32_t n = 2;
    for (int i = 0; i < kZonariCount; ++i) n += RowCatSectors(st, i);
    return n;
}

}  // namespace zxft
