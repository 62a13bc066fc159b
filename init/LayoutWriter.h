// Writing a planned layout onto the source: the zonari table (sector 0 and
// its copy in sector 2) and, for each zonari, its CatHeader and empty
// catalogue sectors. Data sectors are not touched.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/AppState.h"
#include "init/LayoutPlan.h"
#include "platform/Services.h"
#include "zonari/Volume.h"

namespace zxft {

// What the table and the CatHeader of row i hold.
struct LayoutEntry {
    uint8_t Letter = 0;
    uint64_t StartCylinder = 0;
    uint8_t CatSectors = 1;
    uint16_t SizeSectors = 0;     // 65535 for a zonari of 65536 sectors
    uint64_t FirstSector = 0;     // StartCylinder x SectorsPerCylinder
};
LayoutEntry PlanEntry(const InitState& st, int i);

enum class PlanCheck { Fits, CylinderOverflow, PastEnd };

// A start cylinder above 65535 would wrap in the 16-bit field and make
// zonaris overlap.
PlanCheck CheckPlanCylinders(const InitState& st);
// Against an opened target: a drive cannot take sectors past its end, and
// an image file would grow past the disk it was made for, so both are
// measured; imageMayGrow lets an image file grow (the command line's
// --grow). targetSectors, when given, receives the logical sectors the
// target holds. Needs v open (a drive that does not tell its length is
// measured by the last scan in s).
PlanCheck CheckPlanFitsTarget(Volume& v, const AppState& s, const InitState& st,
                              bool imageMayGrow = false, uint64_t* targetSectors = nullptr);

// The logical sectors the source holds, counted as CheckPlanFitsTarget
// counts them but without opening it for writing: an image's length after
// its header's data offset, a drive's length from the last scan. None when
// nothing is selected or the length cannot be had.
std::optional<uint64_t> MeasureInitTarget(const AppState& s, Services& svc);

// Builds the table sector (SectorSize bytes, from ImageFormat) into dst.
void BuildZonariTable(const InitState& st, uint8_t* dst);
// Builds the CatHeader sector of row i into dst (SectorSize bytes).
void BuildCatHeaderSector(const InitState& st, int i, uint8_t* dst);

// Opens the source into v for reading and writing as OpenVolume does. False
// with nothing open when no source is selected, the open fails or the
// header cannot be read or puts the data where there can be none (refusal,
// where given, then says why): a layout is written only where the data
// offset is known.
bool OpenInitTarget(Volume& v, AppState& s, Services& svc, std::string* refusal = nullptr);

struct InitWriteReport {
    uint32_t sectorsWritten = 0;   // sector writes the medium took
    uint32_t failedWrites = 0;     // sector writes it refused or took short; the
                                   // writing goes on with the next sector
    uint64_t firstFailedSector = 0;  // logical sector of the first of them
    bool flushFailed = false;
    bool headerRefused = false;    // the image's header no longer served: nothing written
    bool tableWithheld = false;    // a catalogue failed, so the new table was not written
    std::string cause;             // the system's words for the first failure
    bool Complete() const { return failedWrites == 0 && !flushFailed && !headerRefused; }
};

// Each returns the writes it made into the report.
void WriteZonariTable(Volume& v, const InitState& st, InitWriteReport& r);
void WriteEmptyCatalogues(Volume& v, const InitState& st, InitWriteReport& r);

// With v open on the source of SourceIndex: addresses it for the plan's
// ImageFormat (the header's data offset read again; a header that no longer
// serves stops the writing before the first sector), clears the old table,
// writes the catalogues and then the table (its copy first), each step on
// the medium before the next, flushes and closes the handle. A crash after
// any write leaves the old layout or a medium that is not initialised. The
// table is not written when a catalogue sector failed, but the other
// catalogue sectors are; the report tells how many failed and the first
// (the clearing write is not counted among the layout's sectors).
InitWriteReport WriteLayout(Volume& v, const AppState& s, const InitState& st);

// Total of sector writes a layout needs: 2 + the catalogue sectors of every row.
uint32_t LayoutSectorWrites(const InitState& st);

}  // namespace zxft
