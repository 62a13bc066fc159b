// An image that comes on a stream (standard input) is kept in an unnamed
// temporary file as it is read, block by block, so that the command can
// then look at its header, its size and its sectors in any order as it does
// an image file's, while the memory holds one block whatever its length.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "drives/Geometry.h"
#include "drives/HdfHeader.h"
#include "platform/Storage.h"

namespace zxft::cli {

// The longest image there is: the largest geometry an HDF header can
// describe (65535 cylinders of 255 heads and 255 sectors of 512 bytes) after
// its header. A stream without a drive to bound it stops there.
inline constexpr uint64_t kLongestImage =
    uint64_t{kMaxCylinders} * kMaxHeads * kMaxSectorsPerTrack * 512 + kHdfHeaderSize;
// The same in the words of a message.
std::string LongestImageText();

// Whole: the stream ended and all of it is kept; Failed: it could not be
// read or kept; TooLong: it went on past the limit.
enum class InputRead { Whole, Failed, TooLong };

struct Spooled {
    InputRead outcome = InputRead::Whole;
    uint64_t length = 0;  // the bytes kept
    std::string cause;    // Failed: the system's words
    bool notKept = false; // Failed: the file refused them, the stream did not
};

// The bytes read from the stream at a time, and all the memory the keeping
// takes.
inline constexpr std::size_t kSpoolBlock = std::size_t{1} << 20;

// Reads in to its end into the start of file, never more than limit bytes.
// Ctrl-C ends the read between two blocks (Failed, "interrupted").
Spooled SpoolStream(std::FILE* in, Storage& file, uint64_t limit);

// What was kept, shared by every open of it and read only.
class SpooledImage : public Storage {
public:
    SpooledImage(std::shared_ptr<Storage> file, uint64_t length)
        : file_(std::move(file)), length_(length) {}
    IoResult ReadAt(uint64_t offset, void* buffer, std::size_t n) override;
    IoResult WriteAt(uint64_t, const void*, std::size_t) override {
        return IoResult::Refused(0, "standard input is only read");
    }
    IoResult Size() override { return IoResult::Moved(length_); }

private:
    std::shared_ptr<Storage> file_;
    uint64_t length_;
};

}  // namespace zxft::cli
