// The on-disk records of a zonari volume, read and written at named offsets.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>

#include "common/Bytes.h"

namespace zxft {

// ZonariEntry: 12 bytes on a 512-byte volume, 6 on an 8-bit volume.
namespace zonari_entry {
// The fields fill bytes 0 to 5, so a 12-byte entry has six more bytes that neither function below
// touches.
inline constexpr int Letter = 0;
inline constexpr int StartCylinder = 1;
inline constexpr int CatSectors = 3;
inline constexpr int SizeSectors = 4;
}  // namespace zonari_entry

// Bytes of the table sector that carry the 8-bit mark 'J', 'R'.
inline constexpr int kEightBitMarkOffset = 222;

// CatSectors counts the header sector too: of 8, seven are left for file entries. A SizeSectors of
// 0 marks a zonari that holds no sector.
struct ZonariEntry {
    uint8_t Letter = 0;
    uint16_t StartCylinder = 0;
    uint8_t CatSectors = 0;
    uint16_t SizeSectors = 0;
};

// entrySize must be the volume's own: index 3 starts at byte 36 with 12-byte entries but at byte
// 18 with 6-byte ones. The index is not checked here.
inline ZonariEntry ReadZonariEntry(const uint8_t* table, uint32_t entrySize, int index) {
    const uint8_t* p = table + static_cast<std::size_t>(index) * entrySize;
    ZonariEntry e;
    e.Letter = p[zonari_entry::Letter];
    e.StartCylinder = GetLe16(p + zonari_entry::StartCylinder);
    e.CatSectors = p[zonari_entry::CatSectors];
    e.SizeSectors = GetLe16(p + zonari_entry::SizeSectors);
    return e;
}

// Changes six bytes only. In a 12-byte entry the rest keeps what the buffer held, so a new table
// has to start from a cleared buffer.
inline void WriteZonariEntry(uint8_t* table, uint32_t entrySize, int index, const ZonariEntry& e) {
    uint8_t* p = table + static_cast<std::size_t>(index) * entrySize;
    p[zonari_entry::Letter] = e.Letter;
    PutLe16(p + zonari_entry::StartCylinder, e.StartCylinder);
    p[zonari_entry::CatSectors] = e.CatSectors;
    PutLe16(p + zonari_entry::SizeSectors, e.SizeSectors);
}

// CatHeader: relative sector 0 of a zonari.
namespace cat_header {
inline constexpr int NextFree = 0;
inline constexpr int SizeSectors = 2;
inline constexpr int CatSectors = 4;
inline constexpr int Letter = 5;
inline constexpr int StartCylinder = 6;
}  // namespace cat_header

// The last four fields repeat the zonari's table entry, which is what lets TableFromHeaders make a
// lost table again. NextFree counts from the zonari's first sector and runs from CatSectors (no
// files) to SizeSectors (full): with CatSectors 8 and NextFree 20, relative sectors 8 to 19 hold
// file data.
struct CatHeader {
    uint16_t NextFree = 0;
    uint16_t SizeSectors = 0;
    uint8_t CatSectors = 0;
    uint8_t Letter = 0;
    uint16_t StartCylinder = 0;
};

// Takes any eight bytes as a header without judging them, so a caller that reads an unknown sector
// has to test the fields.
inline CatHeader ReadCatHeader(const uint8_t* p) {
    CatHeader h;
    h.NextFree = GetLe16(p + cat_header::NextFree);
    h.SizeSectors = GetLe16(p + cat_header::SizeSectors);
    h.CatSectors = p[cat_header::CatSectors];
    h.Letter = p[cat_header::Letter];
    h.StartCylinder = GetLe16(p + cat_header::StartCylinder);
    return h;
}

// Leaves the sector's bytes after the first eight as they are in the buffer.
inline void WriteCatHeader(uint8_t* p, const CatHeader& h) {
    PutLe16(p + cat_header::NextFree, h.NextFree);
    PutLe16(p + cat_header::SizeSectors, h.SizeSectors);
    p[cat_header::CatSectors] = h.CatSectors;
    p[cat_header::Letter] = h.Letter;
    PutLe16(p + cat_header::StartCylinder, h.StartCylinder);
}

// CatEntry: 32 bytes, slot k at catalogue byte SectorSize + 32 k.
inline constexpr int kCatEntrySize = 32;
inline constexpr int kNameLength = 15;
namespace cat_entry {
inline constexpr int Type = 0;
inline constexpr int Name = 1;
inline constexpr int Length = 16;
inline constexpr int Param1 = 18;
inline constexpr int Param2 = 20;
inline constexpr int FileStart = 22;
// One byte wide, so a file takes at most 255 sectors.
inline constexpr int FileSectors = 24;
inline constexpr int RegisterAddress = 25;
}  // namespace cat_entry

struct CatEntry {
    uint8_t Type = 0;
    // All 15 bytes may be in use, so a closing zero cannot be counted on.
    std::array<uint8_t, kNameLength> Name{};
    uint16_t Length = 0;
    uint16_t Param1 = 0;
    uint16_t Param2 = 0;
    uint16_t FileStart = 0;
    uint8_t FileSectors = 0;
    uint16_t RegisterAddress = 0;

    // A zero high byte of RegisterAddress marks a file that is no snapshot.
    bool IsSnapshot() const { return (RegisterAddress >> 8) != 0; }
};

inline CatEntry ReadCatEntry(const uint8_t* p) {
    CatEntry e;
    e.Type = p[cat_entry::Type];
    std::memcpy(e.Name.data(), p + cat_entry::Name, kNameLength);
    e.Length = GetLe16(p + cat_entry::Length);
    e.Param1 = GetLe16(p + cat_entry::Param1);
    e.Param2 = GetLe16(p + cat_entry::Param2);
    e.FileStart = GetLe16(p + cat_entry::FileStart);
    e.FileSectors = p[cat_entry::FileSectors];
    e.RegisterAddress = GetLe16(p + cat_entry::RegisterAddress);
    return e;
}

// Writes all 32 bytes; bytes 27 to 31 are zero.
inline void WriteCatEntry(uint8_t* p, const CatEntry& e) {
    // Clearing first keeps remains of the slot's earlier entry out of the bytes no field covers.
    // An entry read and written back loses whatever bytes 27 to 31 held.
    std::memset(p, 0, kCatEntrySize);
    p[cat_entry::Type] = e.Type;
    std::memcpy(p + cat_entry::Name, e.Name.data(), kNameLength);
    PutLe16(p + cat_entry::Length, e.Length);
    PutLe16(p + cat_entry::Param1, e.Param1);
    PutLe16(p + cat_entry::Param2, e.Param2);
    PutLe16(p + cat_entry::FileStart, e.FileStart);
    p[cat_entry::FileSectors] = e.FileSectors;
    PutLe16(p + cat_entry::RegisterAddress, e.RegisterAddress);
}

// RegisterBlock: 24 bytes at the snapshot's RegisterAddress.
namespace register_block {
inline constexpr int IY = 0;
inline constexpr int IX = 2;
inline constexpr int HLx = 4;
inline constexpr int DEx = 6;
inline constexpr int BCx = 8;
inline constexpr int HL = 10;
inline constexpr int DE = 12;
inline constexpr int BC = 14;
inline constexpr int Fx = 16;
inline constexpr int Ax = 17;
inline constexpr int Interrupt = 18;
inline constexpr int I = 19;
inline constexpr int F = 20;
inline constexpr int A = 21;
inline constexpr int PC = 22;
inline constexpr int Size = 24;
}  // namespace register_block

inline constexpr uint16_t kRamStart = 16384;
// Start and size add up to 65536, the top of the 16-bit address space, an end that no longer fits
// in a uint16_t.
inline constexpr uint32_t kRamSize = 49152;

}  // namespace zxft
