#include "zonari/Volume.h"

#include <cstring>

#include "common/FormatTraits.h"
#include "drives/ImageLayout.h"
#include "drives/Packing.h"
#include "platform/Storage.h"

namespace zxft {

namespace {

// Whether the call moved every byte; the first cause of one that did not is
// kept for the error line.
bool Note(Volume& v, const IoResult& r) {
    if (r.Ok()) return true;
    if (v.FailureCause.empty()) v.FailureCause = CauseOf(r);
    return false;
}

// A write of sectors [first, first + count) that does not come from
// CatBuffer and lands on the loaded catalogue makes CatBuffer stale.
void ForgetOverwrittenCatalogue(Volume& v, uint64_t first, uint32_t count, const uint8_t* src) {
    if (v.CatZonari == kNoZonari || count == 0) return;
    const uint8_t* cat = v.CatBuffer.data();
    if (src >= cat && src < cat + v.CatBuffer.size()) return;
    const uint64_t end = first + count;
    const uint64_t catEnd = v.CatFirstSector + v.CatSectorsHeld;
    if (first < catEnd && v.CatFirstSector < end) v.CatZonari = kNoZonari;
}

}  // namespace

void SetVolumeAccess(Volume& v, int32_t sourceIndex, int32_t imageFormat) {
    const FormatTraits& t = SourceTraits(sourceIndex, imageFormat);
    v.Traits = &t;
    v.OnDrive = IsDriveSource(sourceIndex);
    v.ImageOffset = sourceIndex == kSourceImage ? t.HeaderLength : 0;
}

DataStartRead SetVolumeAccessFromHeader(Volume& v, int32_t sourceIndex, int32_t imageFormat,
                                        std::string* refusal) {
    SetVolumeAccess(v, sourceIndex, imageFormat);
    if (sourceIndex != kSourceImage || !ImageTraits(imageFormat).HasHeader()) return DataStartRead::Taken;
    ImageLayout layout;
    if (!v.VolumeHandle) return DataStartRead::ReadFailed;
    if (const IoResult read = ReadImageLayout(*v.VolumeHandle, imageFormat, layout); !read.Ok()) {
        // The table is then read at byte 128 but counted as short; the
        // header's cause is the one its failure is told with.
        if (v.FailureCause.empty()) v.FailureCause = CauseOf(read);
        return DataStartRead::ReadFailed;
    }
    if (!layout.Usable()) {
        if (refusal) *refusal = DataStartRefusal(layout);
        return DataStartRead::Refused;
    }
    // The field is 16 bits wide, so the offset always fits.
    v.ImageOffset = static_cast<uint32_t>(layout.DataStart);
    return DataStartRead::Taken;
}

uint64_t VolumeBytePosition(const Volume& v, uint64_t sector) {
    const uint64_t unit = v.Traits->StoredSectorSize;
    const uint64_t base = v.EightBitDrive() ? 0 : v.ImageOffset;
    // A product that does not fit must not wrap onto sectors that exist:
    // a write there would land on another part of the disk.
    if (unit != 0 && sector > (kNoVolumePosition - base) / unit) return kNoVolumePosition;
    return base + sector * unit;
}

uint64_t SectorsInBytes(const Volume& v, uint64_t bytes) {
    if (v.OnDrive) return bytes / 512;
    if (v.SectorSize() == 0) return 0;
    return bytes > v.ImageOffset ? (bytes - v.ImageOffset) / v.SectorSize() : 0;
}

bool ReadVolumeSectors(Volume& v, uint64_t first, uint32_t count, uint8_t* dst) {
    const std::size_t want = static_cast<std::size_t>(count) * v.SectorSize();
    if (!v.VolumeHandle) {
        std::memset(dst, 0, want);
        return count == 0;
    }
    if (!v.EightBitDrive()) {
        const IoResult got = v.VolumeHandle->ReadAt(VolumeBytePosition(v, first), dst, want);
        if (got.bytes < want) std::memset(dst + got.bytes, 0, want - got.bytes);
        return Note(v, got);
    }
    uint8_t device[512];
    bool whole = true;
    for (uint32_t i = 0; i < count; ++i) {
        const IoResult got = v.VolumeHandle->ReadAt(VolumeBytePosition(v, first + i), device, 512);
        if (!Note(v, got)) {
            std::memset(device + got.bytes, 0, 512 - got.bytes);
            whole = false;
        }
        UnpackSector256(device, dst + static_cast<std::size_t>(i) * 256);
    }
    return whole;
}

bool WriteVolumeSector(Volume& v, uint64_t sector, const uint8_t* src) {
    return WriteVolumeSectors(v, sector, 1, src);
}

bool WriteVolumeSectors(Volume& v, uint64_t first, uint32_t count, const uint8_t* src) {
    if (!v.VolumeHandle) return count == 0;
    ForgetOverwrittenCatalogue(v, first, count, src);
    if (!v.EightBitDrive()) {
        const std::size_t want = static_cast<std::size_t>(count) * v.SectorSize();
        return Note(v, v.VolumeHandle->WriteAt(VolumeBytePosition(v, first), src, want));
    }
    bool whole = true;
    uint8_t device[512];
    for (uint32_t i = 0; i < count; ++i) {
        PackSector256(src + static_cast<std::size_t>(i) * 256, device);
        if (!Note(v, v.VolumeHandle->WriteAt(VolumeBytePosition(v, first + i), device, 512)))
            whole = false;
    }
    return whole;
}

bool FlushVolume(Volume& v) { return !v.VolumeHandle || Note(v, v.VolumeHandle->Flush()); }

bool ReadZonariTable(Volume& v) {
    uint8_t* dst = v.SectorBuffer.data();
    if (v.EightBitDrive()) return ReadVolumeSectors(v, 0, 1, dst);
    if (!v.VolumeHandle) {
        std::memset(dst, 0, kTableBytes);
        return false;
    }
    const IoResult got = v.VolumeHandle->ReadAt(v.ImageOffset, dst, kTableBytes);
    if (got.bytes < kTableBytes) std::memset(dst + got.bytes, 0, kTableBytes - got.bytes);
    return Note(v, got);
}

}  // namespace zxft
