// Planning a new layout of 36 zonaris for a geometry: the default plan,
// its list lines, totals and the values derived from one row. Used by the
// initialisation dialog, by `zxft plan` and by the layout writer.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace zxft {

// Per-mille shares of the room, one per zonari in letter order; they add up to 1000.
extern const std::array<uint16_t, 36> ZonariShares;

// The largest zonari: 65536 sectors (its SizeSectors field then reads 65535).
inline constexpr uint32_t kMaxZonariSectors = 65536;
inline constexpr uint8_t kMaxEntrySectors = 254;
// A zonari gets one catalogue sector for every this many sectors of its size.
inline constexpr uint32_t kSectorsPerEntrySector = 244;
// SelectedRow when no row is selected (any value of 36 or more means the same).
inline constexpr int32_t kNoRowSelected = 77;

struct ZonariPlanRow {
    uint32_t PlanCylinders = 0;
    uint8_t EntrySectors = 0;   // catalogue sectors after the CatHeader sector
};

struct InitState {
    int32_t ImageFormat = 0;            // HDF256 halves every KB figure again
    uint32_t Heads = 0, SectorsPerTrack = 0, Cylinders = 0;
    uint32_t SectorsPerCylinder = 0;
    uint32_t TotalSectors = 0;
    uint8_t DataAtCylinder = 1;
    uint32_t PlaceSectors = 0;
    uint32_t AvailableCylinders = 0;
    uint32_t CarrySectors = 0;
    int32_t SelectedRow = kNoRowSelected;
    std::array<ZonariPlanRow, 36> ZonariPlan{};
    // Logical sectors the medium holds, where it was measured: a medium
    // smaller than its geometry ends the room for zonaris at its own end.
    std::optional<uint64_t> MediumSectors;

    bool RowSelected() const { return SelectedRow >= 0 && SelectedRow < 36; }
};

// The opening steps before the plan: totals from the geometry, DataAtCylinder 1,
// no carry and no row selected. The rows are left empty for PlanLayout.
InitState MakeInitState(uint32_t heads, uint32_t sectorsPerTrack, uint32_t cylinders,
                        int32_t imageFormat);

// Plans row i of the default layout (rows must be planned 0 to 35 in order,
// since the carry moves from row to row).
void PlanRow(InitState& st, int i);
// Plans all 36 rows.
void PlanLayout(InitState& st);

// A new DataAtCylinder (low 8 bits of the value, 0 becomes 1) with the totals
// that follow from it; the rows are not planned again and no row stays selected.
// Returns the value taken.
uint8_t SetDataAtCylinder(InitState& st, uint64_t typed);
// The number an edit's text stands for: its leading decimal digits, reduced to
// the low 8 bits as they are read (so no length of digits can overflow); none reads as 0.
uint64_t LeadingDecimalLow8(const std::string& text);

// Derived values of one row.
uint64_t RowSizeSectors(const InitState& st, int i);
int64_t RowDataSectors(const InitState& st, int i);   // size - EntrySectors - 1
uint32_t RowCatSlots(const InitState& st, int i);
uint8_t RowCatSectors(const InitState& st, int i);    // EntrySectors + 1

// Start cylinder of row i: DataAtCylinder plus the cylinders of the rows
// before it, in 64 bits so that a plan past the 16-bit field shows as such.
uint64_t PlanStartCylinder(const InitState& st, int i);
// Logical sectors the zonaris reach up to (exclusive), in 64 bits: each
// zonari from its start, and at least its catalogue, which a zonari of no
// cylinders still gets.
uint64_t PlanEndSector(const InitState& st);
// Sectors the plan reaches past the end of MediumSectors; 0 when it fits
// or the medium was not measured.
uint64_t MediumShortfall(const InitState& st);

// Sum of the zonari sizes, and the room left (negative when the zonaris
// need more than there is). The room is taken from TotalSectors in 64 bits,
// so a DataAtCylinder past the end shows as a negative room; a plan that
// reaches past the medium's end shows at least its shortfall as negative.
uint64_t UsedSectors(const InitState& st);
int64_t RoomSectors(const InitState& st);
int64_t FreeSectors(const InitState& st);

// Sectors in KB: / 2, or / 4 with 256-byte sectors; truncated toward zero.
int64_t SectorsToKb(const InitState& st, int64_t sectors);

// The list line of row i, e.g. "A -  7424 KB   960".
std::string FormatPlanLine(const InitState& st, int i);

// The texts of the dialog's displays.
std::string CapacityText(const InitState& st);      // 214: "125440 KB"
std::string PlaceText(const InitState& st);         // 215: "125312 KB"
std::string TotalSizesText(const InitState& st);    // 209: "125184"
std::string FreeText(const InitState& st);          // 210: "128", "-64"; a shortfall
                                                    // on the medium never reads 0
// 218: where the medium was measured and holds other than the geometry
// says, both sizes, e.g. "The geometry 7936/16/63 is 3.9 GB, the image
// 13 MB." (medium: "image" or "drive"); empty when they agree.
std::string MediumNoteText(const InitState& st, const std::string& medium);
std::string DataSizeText(const InitState& st, int i);  // 203: KB, "-" when none
std::string ShareText(const InitState& st, int i);     // 211: per mille, "-" when no room
std::string CatSlotsText(const InitState& st, int i);  // 206

}  // namespace zxft
