// The map of a rescue: which bytes of the drive were read, which could not
// be, and which were not tried yet, in GNU ddrescue's mapfile format, so
// that ddrescuelog and the map viewers people already have can read it.
//
// A map is a run of blocks, each a byte position, a size and a status; the
// blocks follow each other without gaps or overlaps from the first to the
// last. Above them stands the current position, status and pass of the run
// that wrote the map.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zxft {

enum class RescueStatus : char {
    NotTried = '?',
    NotTrimmed = '*',
    NotScraped = '/',
    Bad = '-',
    Rescued = '+',
};

struct RescueBlock {
    uint64_t pos = 0;
    uint64_t size = 0;
    RescueStatus status = RescueStatus::NotTried;
    uint64_t End() const { return pos + size; }
    bool operator==(const RescueBlock&) const = default;
};

class RescueMap {
public:
    // A map of [0, end) not tried yet.
    explicit RescueMap(uint64_t end = 0);

    // Reads the text of a mapfile; nothing, with why, when it is not one.
    static std::optional<RescueMap> Parse(const std::string& text, std::string& why);
    // The mapfile's text: comment lines, the current position line, the blocks.
    std::string Format() const;

    // Gives [pos, pos + size) the status, joining it with its neighbours of
    // the same status; the map grows to hold it.
    void Mark(uint64_t pos, uint64_t size, RescueStatus status);
    // The blocks of [from, to) whose status is not Rescued, cut to that span.
    std::vector<RescueBlock> NotRescued(uint64_t from, uint64_t to) const;
    // Bytes of the status inside [from, to).
    uint64_t BytesOf(RescueStatus status, uint64_t from, uint64_t to) const;
    // Where the map's last block ends.
    uint64_t End() const { return blocks_.empty() ? 0 : blocks_.back().End(); }

    const std::vector<RescueBlock>& Blocks() const { return blocks_; }

    // The current position line: where the run is, what it does, its pass.
    uint64_t currentPos = 0;
    char currentStatus = '?';
    int currentPass = 1;
    // Comment lines written above the position line (without the "# ").
    std::vector<std::string> comments;

private:
    void Join();
    std::vector<RescueBlock> blocks_;
};

}  // namespace zxft
