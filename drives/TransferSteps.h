// What the bulk transfers share around their loops: how one step's sectors
// are gathered into requests, the header of a new image, and the end of a
// transfer into a file.
#pragma once
#include <cstdint>
#include <optional>

#include "common/AppState.h"
#include "drives/ImageLayout.h"
#include "drives/SectorRanges.h"
#include "drives/Transfer.h"
#include "drives/TransferStreams.h"
#include "platform/Storage.h"

namespace zxft::transfer_detail {

// Sectors per step and per request of the drive and files.
struct StreamShape {
    explicit StreamShape(const TransferOptions& opt);
    uint32_t step;    // sectors a step moves (at least 1)
    uint32_t gather;  // sectors a request carries: a whole number of steps
    bool narrow;      // a request carries several steps, so a failed one is narrowed
};

// The medium's length as the seam tells it, 0 when it cannot.
uint64_t KnownSize(Storage& medium);

// Whether the image a transfer reads from was opened and its layout read
// (header) and usable; when not, r ends the transfer with the cause or the
// refusal.
bool SourceImageUsable(const OpenResult& image, const IoResult& header, const ImageLayout& layout,
                       TransferResult& r);

// Writes the HDF header of s's geometry at the start of a new image and
// counts its bytes in r. Returns where the data begins, or nothing when the
// write came short (r then says so, with the system's cause).
std::optional<uint64_t> PutNewImageHeader(Storage& image, bool sectors256, const AppState& s,
                                          TransferResult& r);

// After the last step, a stop or a failed read: what is still buffered goes
// to the file, which then ends at byte end (a gap or zeros left out before
// it are a hole), and r counts only what the file took; a file that took
// no more ends the transfer short.
void FinishFileTarget(WriteBehind& out, uint64_t end, TransferResult& r);

// How a new file of length bytes so far takes what it need not be given:
// as a hole where it can be lengthened (it then reads as zeros there),
// otherwise as zeros written.
Between NewFileBetween(Storage& file, uint64_t length);

// The ranges a transfer of count sectors from first moves: those of
// opt.only inside it, or all of it; counted from first.
SectorRanges TransferRanges(const TransferOptions& opt, uint64_t first, uint64_t count);

// The bytes of ranges on a medium whose sector 0 lies at byte base and
// whose sectors take unit bytes each: what a stream reading them names
// ahead (ReadAhead::ReadInRuns).
std::vector<ByteRun> RunsOf(const SectorRanges& ranges, uint64_t base, uint64_t unit);

// The steps of a transfer over ranges: never more than step sectors, and
// never across the end of a range, so each range is read and written as
// one run of requests.
class RangeSteps {
public:
    RangeSteps(SectorRanges ranges, uint32_t step);
    uint32_t Steps() const { return steps_; }
    uint32_t Sectors() const { return sectors_; }
    struct Next {
        std::size_t range = 0;  // index of its range
        uint64_t first = 0;   // the step's first sector
        uint32_t n = 0;       // its sectors
        bool enters = false;  // it begins a range: the streams move to it
        uint64_t rangeSectors = 0;  // of the range it begins
    };
    Next Take();
    // The sector after the last one a step handled, got of its n sectors:
    // how far the target reaches.
    uint64_t Reached(const Next& step, uint32_t got) const { return step.first + got; }

private:
    SectorRanges ranges_;
    uint32_t step_, steps_ = 0, sectors_ = 0;
    std::size_t index_ = 0;
    uint64_t within_ = 0;
    bool entered_ = false;
};

// A new image takes its name when it holds what the transfer moved: at its
// complete end, its source's end or a stop the user asked for. One cut by a
// failed read or write is dropped with its temporary, so no name holds an
// image that only looks whole. A commit that fails ends the transfer short.
void CommitNewImage(Storage& image, TransferResult& r);

}  // namespace zxft::transfer_detail
