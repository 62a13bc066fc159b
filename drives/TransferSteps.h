// What the bulk transfers share around their loops: how one step's sectors
// are gathered into requests, the header of a new image, and the end of a
// transfer into a file.
#pragma once
#include <cstdint>
#include <optional>

#include "common/AppState.h"
#include "drives/ImageLayout.h"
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
// to the file, and r counts only what the file took; a file that took no
// more ends the transfer short.
void FinishFileTarget(WriteBehind& out, TransferResult& r);

// A new image takes its name when it holds what the transfer moved: at its
// complete end, its source's end or a stop the user asked for. One cut by a
// failed read or write is dropped with its temporary, so no name holds an
// image that only looks whole. A commit that fails ends the transfer short.
void CommitNewImage(Storage& image, TransferResult& r);

}  // namespace zxft::transfer_detail
