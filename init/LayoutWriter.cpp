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
#include "zonari/VolumeOpen.h"

namespace zxft {

namespace {

uint32_t SectorSizeOf(const InitState& st) { return ImageTraits(st.ImageFormat).SectorSize; }
uint32_t EntrySizeOf(const InitState& st) { return ImageTraits(st.ImageFormat).TableEntrySize; }

bool WriteCounted(Volume& v, uint64_t sector, const uint8_t* src, InitWriteReport& r) {
    // A refused sector does not stop the writing: every other sector of the
    // layout still goes where it belongs, and the report names the failures.
    if (WriteVolumeSector(v, sector, src)) {
        ++r.sectorsWritten;
        return true;
    }
    if (r.failedWrites++ == 0) r.firstFailedSector = sector;
    return false;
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

PlanCheck CheckPlanFitsTarget(Volume& v, const AppState& s, const InitState& st,
                              bool imageMayGrow, uint64_t* targetSectors) {
    if (!v.VolumeHandle) return PlanCheck::Fits;
    const bool drive = v.OnDrive;
    if (!drive && imageMayGrow) return PlanCheck::Fits;
    uint64_t bytes = 0;
    if (drive) {
        bytes = DriveBytes(*v.VolumeHandle, s, s.SourceIndex);
        if (bytes == 0) return PlanCheck::Fits;  // nothing to measure it by
    } else {
        const IoResult size = v.VolumeHandle->Size();
        if (!size.Ok()) return PlanCheck::Fits;
        bytes = size.bytes;
    }
    const uint64_t sectors = SectorsInBytes(v, bytes);
    if (targetSectors) *targetSectors = sectors;
    return PlanEndSector(st) > sectors ? PlanCheck::PastEnd : PlanCheck::Fits;
}

std::optional<uint64_t> MeasureInitTarget(const AppState& s, Services& svc) {
    if (IsDriveSource(s.SourceIndex)) {
        // The drive is not opened for this: its length is the last scan's.
        const uint64_t bytes = ScannedDriveBytes(s, s.SourceIndex);
        if (bytes == 0) return std::nullopt;
        return bytes / 512;
    }
    if (s.SourceIndex != kSourceImage) return std::nullopt;
    Volume v;
    v.VolumeHandle = svc.storage.Open(s.SourcePath, OpenMode::Read).Take();
    if (!v.VolumeHandle) return std::nullopt;
    if (SetVolumeAccessFromHeader(v, s.SourceIndex, s.ImageFormat) != DataStartRead::Taken)
        return std::nullopt;
    const IoResult size = v.VolumeHandle->Size();
    if (!size.Ok()) return std::nullopt;
    return SectorsInBytes(v, size.bytes);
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

bool OpenInitTarget(Volume& v, AppState& s, Services& svc, std::string* refusal) {
    DataStartRead start = DataStartRead::Taken;
    VolumeOpenRequest request;
    request.mode = OpenMode::ReadWrite;
    request.sourceRequired = true;
    request.readTable = false;
    request.dataStart = &start;
    request.refusal = refusal;
    if (!OpenVolume(v, s, svc, request)) return false;
    if (start != DataStartRead::Taken) {
        v.Close();
        return false;
    }
    return true;
}

void WriteZonariTable(Volume& v, const InitState& st, InitWriteReport& r) {
    uint8_t table[512];
    BuildZonariTable(st, table);
    // The copy first: sector 0 is what readers take, and it is the last
    // sector of the layout to reach the medium.
    WriteCounted(v, 2, table, r);
    WriteCounted(v, 0, table, r);
}

void WriteEmptyCatalogues(Volume& v, const InitState& st, InitWriteReport& r) {
    uint8_t header[512];
    for (int i = 0; i < kZonariCount; ++i) {
        const LayoutEntry le = PlanEntry(st, i);
        BuildCatHeaderSector(st, i, header);
        WriteCounted(v, le.FirstSector, header, r);
        for (uint32_t k = 1; k <= st.ZonariPlan[i].EntrySectors; ++k)
            WriteCounted(v, le.FirstSector + k, kZeroSector.data(), r);
    }
}

namespace {

// An image let grow to a larger plan would end after the last catalogue
// written, inside the last zonari; it is made to hold every zonari whole,
// so that none reaches past its end. The sector written lies past the old
// end: nothing that was there is overwritten.
void GrowImageToPlan(Volume& v, const InitState& st, InitWriteReport& r) {
    // A layout that failed already stays as short as it is.
    if (r.failedWrites != 0 || v.OnDrive || !v.VolumeHandle) return;
    const IoResult size = v.VolumeHandle->Size();
    if (!size.Ok()) return;
    const uint64_t end = PlanEndSector(st);
    if (SectorsInBytes(v, size.bytes) >= end) return;
    if (!WriteVolumeSector(v, end - 1, kZeroSector.data()) && r.failedWrites++ == 0)
        r.firstFailedSector = end - 1;
}

}  // namespace

InitWriteReport WriteLayout(Volume& v, const AppState& s, const InitState& st) {
    InitWriteReport r;
    // The plan was made for this format; the sectors must be written with it.
    if (SetVolumeAccessFromHeader(v, s.SourceIndex, st.ImageFormat) != DataStartRead::Taken) {
        r.headerRefused = true;
        v.Close();
        return r;
    }
    // Ordered for a crash or a power loss after any write: the old table
    // goes first, so that until the new one is written the medium reads as
    // not initialised, never as a table over catalogues not yet written;
    // the new table comes last, once every catalogue is on the medium.
    if (!WriteVolumeSector(v, 0, kZeroSector.data()) || !FlushVolume(v)) {
        // The old table still stands: its catalogues must not be overwritten.
        ++r.failedWrites;
        r.cause = v.FailureCause;
        v.Close();
        return r;
    }
    WriteEmptyCatalogues(v, st, r);
    GrowImageToPlan(v, st, r);
    // A catalogue that did not reach the medium keeps the table away: the
    // medium stays uninitialised rather than showing garbage as files.
    if (r.failedWrites == 0 && !FlushVolume(v)) r.flushFailed = true;
    if (r.failedWrites == 0 && !r.flushFailed)
        WriteZonariTable(v, st, r);
    else
        r.tableWithheld = true;
    if (!FlushVolume(v)) r.flushFailed = true;
    r.cause = v.FailureCause;
    v.Close();
    return r;
}

uint32_t LayoutSectorWrites(const InitState& st) {
    uint32_t n = 2;
    for (int i = 0; i < kZonariCount; ++i) n += RowCatSectors(st, i);
    return n;
}

}  // namespace zxft
