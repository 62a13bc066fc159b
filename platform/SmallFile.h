// A small file read whole from its first byte to its last, such as a plan:
// one named on the command line may be a FIFO (a shell's <(...) gives one),
// which has no length and no places, and no bytes at all until a writer
// comes. It is read as a stream, a block at a time, never past a limit; a
// writer is waited for a while, not for ever, and nothing is locked
// meanwhile by whoever reads it before it claims its target.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zxft {

enum class SmallFileRead {
    Whole,     // every byte, up to the end
    TooLong,   // more than the limit came: the bytes are not kept
    NoWriter,  // a FIFO no writer opened within the wait
    Failed,    // the system refused; cause says why
};

struct SmallFileResult {
    SmallFileRead status = SmallFileRead::Whole;
    std::vector<uint8_t> bytes;
    std::string cause;
};

// Reads path whole, at most limit bytes; a FIFO's writer is waited for up
// to writerWaitMs milliseconds (a system without FIFOs never waits).
SmallFileResult ReadSmallFile(const std::string& path, uint64_t limit, int writerWaitMs);

}  // namespace zxft
