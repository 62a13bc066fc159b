// Where the sectors of an image file begin and how long they are: the
// format's row of the traits table and, for an HDF kind, the data offset its
// own header gives. Every reader and writer of an existing image asks this
// before it touches a sector, so none of them takes a header for data.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/FormatTraits.h"
#include "platform/Storage.h"

namespace zxft {

enum class DataStartCheck {
    Fits,          // the data starts inside the file, after the header
    InsideHeader,  // the offset lies within the header's own bytes
    PastEnd,       // the offset lies past the end of the file
};

struct ImageLayout {
    const FormatTraits* Traits = &format_traits::kRaw;
    uint64_t DataStart = 0;       // byte of the file where sector 0 begins
    uint32_t HeaderLength = 0;    // the header's own length by its version (0 for RAW)
    uint64_t FileSize = 0;
    DataStartCheck Check = DataStartCheck::Fits;

    bool Usable() const { return Check == DataStartCheck::Fits; }
    // Whole sectors after the data start (held at 32 bits) and the bytes
    // past the last whole one.
    uint32_t Sectors() const;
    uint64_t TailBytes() const;
};

// The layout of a file of n bytes read as imageFormat, from its first
// `got` bytes. An HDF kind whose file carries the RS-IDE signature and a
// whole version 1.0 header takes the data offset from the header; a file
// without one (or shorter than that) is taken to start its data at 128, as
// the program writes it.
ImageLayout ImageLayoutOf(const uint8_t* first, std::size_t got, uint64_t n, int32_t imageFormat);

// The same from an open file: its size and the header's first bytes. Not
// Ok (with the system's cause) when the file cannot be sized or its first
// bytes cannot be read.
IoResult ReadImageLayout(Storage& file, int32_t imageFormat, ImageLayout& layout);

// Why an image whose layout is not usable is refused, in a sentence.
std::string DataStartRefusal(const ImageLayout& layout);

}  // namespace zxft
