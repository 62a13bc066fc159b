/*
 * Keeps a medium's rescue state as a list of byte blocks, each with a status, and turns it into
 * mapfile text and back. The list starts at byte 0 and has no gaps: the constructor and Parse set
 * it up that way, and Mark keeps it so while it cuts blocks apart. Both Parse and Mark end with
 * Join, which merges equal neighbours. NotRescued and BytesOf cut the list to a range and count
 * whatever lies past its end as not tried.
 */
#include "drives/RescueMap.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace zxft {

namespace {

// Parse casts the character straight to RescueStatus once it has passed here, so each character
// accepted must be the value of an enumerator.
bool IsBlockStatus(char c) {
    return c == '?' || c == '*' || c == '/' || c == '-' || c == '+';
}

// The statuses of the current position line: ddrescue's phases, and '+'
// for a finished run.
bool IsRunStatus(char c) {
    return c == '?' || c == '*' || c == '/' || c == '-' || c == 'F' || c == 'G' || c == '+';
}

// A number as ddrescue writes it: 0x hex, or decimal (ddrescue reads both,
// and octal after a lone 0, which no map of this program holds).
bool ParseNumber(const std::string& word, uint64_t& out) {
    if (word.empty()) return false;
    std::size_t at = 0;
    int base = 10;
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        base = 16;
        at = 2;
    }
    uint64_t v = 0;
    for (; at < word.size(); ++at) {
        const char c = word[at];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        // Tested before multiplying, so v never wraps: in hex with digit F the limit for v is 2^60
        // - 1, which still lets sixteen Fs through and refuses a seventeenth digit.
        if (v > (UINT64_MAX - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) return false;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    }
    out = v;
    return true;
}

// The width is a minimum: 512 at width 8 gives 0x00000200, and a value of more than eight digits
// is written in full.
std::string Hex(uint64_t v, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%0*llX", width, static_cast<unsigned long long>(v));
    return buf;
}

}  // namespace

RescueMap::RescueMap(uint64_t end) {
    if (end > 0) blocks_.push_back({0, end, RescueStatus::NotTried});
}

// The first line that is neither blank nor a comment must be the position line; each later one is
// a block. A position line without blocks is accepted and gives an empty list. On failure why
// names the reason and no partial map is returned.
std::optional<RescueMap> RescueMap::Parse(const std::string& text, std::string& why) {
    RescueMap map;
    std::istringstream in(text);
    std::string line;
    bool havePosition = false;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Without this a blank line ending in CR LF would not count as blank and would be refused
        // as a malformed entry.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        const std::string where = "line " + std::to_string(lineNo);
        if (!havePosition) {
            // "0xPOS STATUS [PASS]"
            uint64_t pos = 0;
            if (w.size() < 2 || w.size() > 3 || !ParseNumber(w[0], pos) || w[1].size() != 1 ||
                !IsRunStatus(w[1][0])) {
                why = where + ": no current position and status";
                return std::nullopt;
            }
            uint64_t pass = 1;
            // The upper bound also keeps the cast to int below in range.
            if (w.size() == 3 && (!ParseNumber(w[2], pass) || pass < 1 || pass > 1000)) {
                why = where + ": the pass is no number from 1";
                return std::nullopt;
            }
            map.currentPos = pos;
            map.currentStatus = w[1][0];
            map.currentPass = static_cast<int>(pass);
            havePosition = true;
            continue;
        }
        uint64_t pos = 0, size = 0;
        if (w.size() != 3 || !ParseNumber(w[0], pos) || !ParseNumber(w[1], size) ||
            w[2].size() != 1 || !IsBlockStatus(w[2][0])) {
            why = where + ": no block of position, size and status";
            return std::nullopt;
        }
        // Keeps pos + size from wrapping, which End() and the comparisons built on it rely on.
        if (size == 0 || pos > UINT64_MAX - size) {
            why = where + ": the block is empty or ends past the last byte";
            return std::nullopt;
        }
        // The first block may begin anywhere; each next one where its
        // predecessor ended, as ddrescue writes them.
        if (!map.blocks_.empty() && pos != map.blocks_.back().End()) {
            why = where + ": the block does not follow the one before it";
            return std::nullopt;
        }
        // A first block at 0x200 gets a not-tried block 0 to 0x200 put before it; otherwise
        // NotRescued would pass over those bytes.
        if (map.blocks_.empty() && pos > 0) map.blocks_.push_back({0, pos, RescueStatus::NotTried});
        map.blocks_.push_back({pos, size, static_cast<RescueStatus>(w[2][0])});
    }
    if (!havePosition) {
        why = "no current position line";
        return std::nullopt;
    }
    map.Join();
    return map;
}

std::string RescueMap::Format() const {
    std::string t = "# Mapfile. Created by zxft\n";
    // Only the start of each entry gets the '#', so an entry must be a single line. Parse skips
    // these lines and does not load them back.
    for (const auto& c : comments) t += "# " + c + "\n";
    t += "# current_pos  current_status  current_pass\n";
    t += Hex(currentPos, 8) + "     " + currentStatus + "               " +
         std::to_string(currentPass) + "\n";
    t += "#      pos        size  status\n";
    for (const auto& b : blocks_)
        t += Hex(b.pos, 8) + "  " + Hex(b.size, 8) + "  " + static_cast<char>(b.status) + "\n";
    return t;
}

// Overwrites the status of [pos, pos + size), which must not overflow. With 0 to 1000 not tried,
// marking 100 bytes at 200 as bad leaves 0 to 200 not tried, 200 to 300 bad and 300 to 1000 not
// tried.
void RescueMap::Mark(uint64_t pos, uint64_t size, RescueStatus status) {
    if (size == 0) return;
    const uint64_t end = pos + size;
    // The list is first stretched to the new end, so a mark beyond it leaves no hole in between.
    if (End() < end) {
        if (!blocks_.empty() && blocks_.back().status == RescueStatus::NotTried)
            blocks_.back().size = end - blocks_.back().pos;
        else
            blocks_.push_back({End(), end - End(), RescueStatus::NotTried});
    }
    std::vector<RescueBlock> out;
    out.reserve(blocks_.size() + 2);
    // The new block may overlap several old ones but must go in once, at the first of them.
    bool placed = false;
    for (const auto& b : blocks_) {
        if (b.End() <= pos || b.pos >= end) {
            if (b.pos >= end && !placed) {
                out.push_back({pos, size, status});
                placed = true;
            }
            out.push_back(b);
            continue;
        }
        if (b.pos < pos) out.push_back({b.pos, pos - b.pos, b.status});
        if (!placed) {
            out.push_back({pos, size, status});
            placed = true;
        }
        if (b.End() > end) out.push_back({end, b.End() - end, b.status});
    }
    if (!placed) out.push_back({pos, size, status});
    blocks_ = std::move(out);
    Join();
}

void RescueMap::Join() {
    std::vector<RescueBlock> out;
    for (const auto& b : blocks_) {
        if (!out.empty() && out.back().status == b.status && out.back().End() == b.pos)
            out.back().size += b.size;
        else
            out.push_back(b);
    }
    blocks_ = std::move(out);
}

// Returns a copy, so the rescue can call Mark, which replaces blocks_, while it walks the result.
std::vector<RescueBlock> RescueMap::NotRescued(uint64_t from, uint64_t to) const {
    std::vector<RescueBlock> out;
    uint64_t covered = from;
    for (const auto& b : blocks_) {
        const uint64_t a = std::max(b.pos, from), e = std::min(b.End(), to);
        if (a >= e) continue;
        if (b.status != RescueStatus::Rescued) out.push_back({a, e - a, b.status});
        covered = std::max(covered, e);
    }
    // What lies past the map's end was never tried.
    if (covered < to && End() < to) {
        // With the map ending at 1000, a query for 500 to 1200 adds 1000 to 1200 here, joined to
        // the last block found if that is also not tried.
        const uint64_t a = std::max(End(), from);
        if (!out.empty() && out.back().End() == a && out.back().status == RescueStatus::NotTried)
            out.back().size += to - a;
        else
            out.push_back({a, to - a, RescueStatus::NotTried});
    }
    return out;
}

// from must not exceed to, or the subtraction for the part past the end would wrap.
uint64_t RescueMap::BytesOf(RescueStatus status, uint64_t from, uint64_t to) const {
    uint64_t n = 0;
    for (const auto& b : blocks_) {
        const uint64_t a = std::max(b.pos, from), e = std::min(b.End(), to);
        if (a < e && b.status == status) n += e - a;
    }
    if (status == RescueStatus::NotTried && End() < to) n += to - std::max(End(), from);
    return n;
}

}  // namespace zxft
