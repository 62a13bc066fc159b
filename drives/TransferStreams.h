// Read ahead and write behind for the bulk transfers. A transfer still takes
// and gives one step's sectors at a time, but the drive and the files see
// requests of a whole buffer: on Windows a drive handle caches nothing, and
// a card reader answers each request in about half a millisecond, however
// small it is.
//
// When one request carries several steps and fails, it is narrowed down
// sector by sector, so that each step's outcome is that of its own sectors:
// a read stops at the first sector that cannot be read, a write finds the
// very sector the drive refused. A request that meets the medium's end
// needs no narrowing: the end is where it stopped.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Storage.h"

namespace zxft::transfer_detail {

// Bytes [start, start + length) of a medium.
struct ByteRun {
    uint64_t start = 0;
    uint64_t length = 0;
};

class ReadAhead {
public:
    // Reads the bytes [start, start + length) of medium in requests of up to
    // capacity bytes into buffer, never past end (0: the end is not known).
    // narrow: a request that fails is read again unit by unit from the
    // first unit that did not come whole.
    ReadAhead(Storage& medium, uint64_t start, uint64_t length, uint64_t end, uint8_t* buffer,
              std::size_t capacity, std::size_t unit, bool narrow);
    // The next n bytes (n <= capacity): where they are, and in got how many
    // of them came. Fewer than n where the medium ended or a read failed;
    // nothing past got is ever the medium's, so the caller uses only those.
    const uint8_t* Take(std::size_t n, std::size_t& got);
    // The system's words for the read that failed, if one did.
    const std::string& Cause() const { return cause_; }
    // The stream stopped at a read the system refused, not at the medium's
    // end: a source whose length could not be asked still tells the two apart.
    bool Refused() const { return refused_; }
    // Goes on with the bytes [start, start + length) instead: the next range
    // of a transfer that moves only some sectors. Nothing of the bytes
    // between is read.
    void MoveTo(uint64_t start, uint64_t length);
    // The runs the stream is to read, in their order, each begun by a
    // MoveTo to its start. Ahead of each request the medium is told the
    // bytes of the one after (ReadSoon), within the run or in the runs
    // that follow: it fetches them while this one is handled, and nothing
    // of the gaps between runs. Without runs the medium guesses as ever.
    void ReadInRuns(std::vector<ByteRun> runs);

private:
    void Fill();
    void NameAhead(uint64_t from);
    Storage& medium_;
    uint64_t next_;         // medium offset of the next byte to hand out
    uint64_t stop_;         // start + length
    uint64_t end_;
    uint8_t* buffer_;
    std::size_t capacity_, unit_;
    bool narrow_;
    uint64_t at_ = 0;       // medium offset of buffer_[0]
    std::size_t held_ = 0;  // bytes of the medium in buffer_
    bool ended_ = false;    // the medium gives nothing past at_ + held_
    bool refused_ = false;
    std::string cause_;
    std::vector<ByteRun> runs_;
    std::size_t run_ = 0;   // the run being read
    bool inRuns_ = false;   // a MoveTo has found its run
};

// What a transfer that moves only some sectors leaves between them, and
// what becomes of units of zeros.
enum class Between {
    Zeros,  // written as zeros: a medium that is written in order (a compressed image)
    Keep,   // not written: a drive keeps what it held there
    Hole,   // a new file that reads as zeros where nothing is written: neither
            // the gaps nor whole units of zeros are written, and Finish gives
            // the file its length, so they take no room (as dd conv=sparse)
};

class WriteBehind {
public:
    // Writes to medium from byte start on, in requests of up to capacity
    // bytes. goOn: a refused unit is left out and the rest still written (a
    // drive); otherwise the first refused unit ends the writing (a file).
    WriteBehind(Storage& medium, uint64_t start, uint8_t* buffer, std::size_t capacity,
                std::size_t unit, bool narrow, bool goOn, Between between = Between::Zeros);
    // Room for the next n bytes (n <= capacity), or nullptr once the writing
    // has ended.
    uint8_t* Room(std::size_t n);
    // The n bytes put into Room go with the rest; a full buffer is written
    // at once, so that a buffer of one step writes within that step.
    void Commit(std::size_t n);
    // Writes what is pending: at the end, on a stop and after a failure.
    void Flush();
    // Goes on writing from byte offset: the bytes between where the writing
    // was and a later offset are left as Between says, and are no accepted
    // bytes. Only a drive (Keep) is moved back, to write in phases.
    void MoveTo(uint64_t offset);
    // Flushes, and for a Hole file makes it end bytes long, where the
    // units of zeros left out count as taken once the length is set.
    void Finish(uint64_t end);
    // Where the next byte goes.
    uint64_t Position() const { return at_ + pending_; }

    uint64_t AcceptedBytes() const { return acceptedBytes_; }  // the medium took them
    uint64_t AcceptedUnits() const { return acceptedUnits_; }  // whole units it took
    bool Refused() const { return refused_; }                  // some bytes were refused
    bool Ended() const { return ended_; }                      // a file took no more
    const std::string& Cause() const { return cause_; }        // of the first refusal

private:
    void Put(std::size_t from, std::size_t n);
    void Narrow(std::size_t from, std::size_t end);
    void AcceptHole();
    void WriteZeros(uint64_t from, uint64_t to, uint64_t countedTo);
    Storage& medium_;
    uint64_t at_;              // medium offset of buffer_[0]
    uint8_t* buffer_;
    std::size_t capacity_, unit_;
    bool narrow_, goOn_;
    Between between_;
    std::size_t pending_ = 0;
    // Units of zeros left out of a Hole file since the last write it took:
    // they are the file's only once something after them is written or
    // its length is set.
    uint64_t holeBytes_ = 0, holeUnits_ = 0;
    uint64_t acceptedBytes_ = 0, acceptedUnits_ = 0;
    bool refused_ = false, ended_ = false;
    std::string cause_;
    void Refuse(const IoResult& r);
};

}  // namespace zxft::transfer_detail
