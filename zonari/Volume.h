// An open zonari volume: the one object that owns a drive's or an image
// file's storage, the figures it is addressed by, its zonari table, the
// catalogue last loaded (and which zonari's it is) and the buffers an
// import or an export fills. Every operation on a volume takes one, so two
// volumes open at once never share a buffer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/AppState.h"
#include "common/FormatTraits.h"
#include "platform/Storage.h"
#include "zonari/VolumeFormat.h"

namespace zxft {

inline constexpr std::size_t kTableBytes = 512;
inline constexpr std::size_t kCatBufferSize = 255 * 512;
inline constexpr std::size_t kDataBufferSize = 255 * 512 + 1;
inline constexpr std::size_t kImportBufferSize = 255 * 512;

// CatBuffer holds no zonari's catalogue.
inline constexpr int kNoZonari = -1;

// How the zonaris lie on the medium: a cylinder is SectorsPerTrack x Heads
// logical sectors. The user sets it, and a guess changes it, while a volume
// is open, so each operation is handed the one in force.
struct CylinderGeometry {
    uint32_t SectorsPerTrack = 32;
    uint32_t Heads = 8;
    uint64_t SectorsPerCylinder() const { return static_cast<uint64_t>(SectorsPerTrack) * Heads; }
};

inline CylinderGeometry GeometryOf(const AppState& s) { return {s.SectorsPerTrack, s.Heads}; }

class Volume {
public:
    Volume() = default;
    Volume(const Volume&) = delete;
    Volume& operator=(const Volume&) = delete;

    // The open drive or image file; nothing while the volume is closed.
    std::unique_ptr<Storage> VolumeHandle;
    // The row of the format table the medium is addressed by, as it was
    // opened: a drive read through an 8-bit interface is not an HDF256
    // image, although both have 256-byte sectors.
    const FormatTraits* Traits = &format_traits::kRaw;
    // Where logical sector 0 starts in an image (its header's data offset).
    uint32_t ImageOffset = 0;
    // A drive rather than an image file: its length is the device's, and
    // the words for it are "drive".
    bool OnDrive = false;
    // The system's words for the first read or write of this volume that did
    // not move every byte ("No space left on device"); empty while all did.
    // After an open that failed, why the medium could not be had.
    std::string FailureCause;

    // The zonari table: logical sector 0 (on an 8-bit drive the 256 even
    // bytes of device sector 0).
    std::vector<uint8_t> SectorBuffer = std::vector<uint8_t>(kTableBytes);
    // The catalogue of CatZonari as LoadCatalogue read it: CatSectorsHeld
    // sectors from CatFirstSector, header first.
    std::vector<uint8_t> CatBuffer = std::vector<uint8_t>(kCatBufferSize);
    int CatZonari = kNoZonari;
    uint64_t CatFirstSector = 0;
    uint32_t CatSectorsHeld = 0;
    // A PC file as read, and the sectors an import stores from it.
    std::vector<uint8_t> DataBuffer = std::vector<uint8_t>(kDataBufferSize);
    std::vector<uint8_t> ImportBuffer = std::vector<uint8_t>(kImportBufferSize);
    // The catalogue entry of the file an import stores last, as it was
    // named and placed (or refused).
    CatEntry NewEntry;

    uint32_t SectorSize() const { return Traits->SectorSize; }
    uint32_t EntrySize() const { return Traits->TableEntrySize; }
    bool EightBitDrive() const { return Traits->EvenBytePacked; }
    bool IsOpen() const { return VolumeHandle != nullptr; }

    // Lets go of the medium; what the buffers hold belongs to no zonari.
    void Close() {
        VolumeHandle.reset();
        CatZonari = kNoZonari;
    }
};

// Fills the addressing of v for a source and a format (the handle is left
// as it is): its traits, whether it is a drive, and the data offset this
// program's own header puts the data at.
void SetVolumeAccess(Volume& v, int32_t sourceIndex, int32_t imageFormat);

enum class DataStartRead {
    Taken,       // ImageOffset is where the image's own header puts the data
    ReadFailed,  // the header could not be read
    Refused,     // the header puts the data inside itself or past the file's end
};

// SetVolumeAccess, and then, with VolumeHandle open on an image of an HDF
// kind, ImageOffset from the data-offset field of its header. A drive or a
// RAW image needs nothing read. On Refused, refusal (where given) says why.
DataStartRead SetVolumeAccessFromHeader(Volume& v, int32_t sourceIndex, int32_t imageFormat,
                                        std::string* refusal = nullptr);

// Where a position too large for 64 bits is put: past the end of every medium,
// so reads there bring nothing and writes are refused.
inline constexpr uint64_t kNoVolumePosition = UINT64_MAX;

// Byte position of logical sector s (kNoVolumePosition when it does not fit).
uint64_t VolumeBytePosition(const Volume& v, uint64_t sector);

// Logical sectors the medium holds after the image's header: a drive's
// device sectors (also on an 8-bit drive, where each is one logical
// sector), an image's whole sectors after ImageOffset.
uint64_t SectorsInBytes(const Volume& v, uint64_t bytes);

// Reads count logical sectors into count x SectorSize bytes of dst.
// Returns true when every byte came; otherwise the part that did not come
// is cleared, so no caller ever takes stale bytes for this read's.
bool ReadVolumeSectors(Volume& v, uint64_t first, uint32_t count, uint8_t* dst);

// Writes one logical sector of SectorSize bytes; true when the medium took all of it.
bool WriteVolumeSector(Volume& v, uint64_t sector, const uint8_t* src);

// Writes count logical sectors: one write for the whole run, or one
// device sector per logical sector on an 8-bit drive. A write over the
// loaded catalogue's sectors from anywhere but CatBuffer leaves CatBuffer
// holding no zonari's catalogue.
bool WriteVolumeSectors(Volume& v, uint64_t first, uint32_t count, const uint8_t* src);

// Puts every write made so far on the medium before any later one: the
// order a crash may cut. False when the medium reports a failure.
bool FlushVolume(Volume& v);

// Reads the zonari table into SectorBuffer: the 256 even bytes of device
// sector 0 on an 8-bit drive, otherwise 512 bytes from ImageOffset.
bool ReadZonariTable(Volume& v);

}  // namespace zxft
