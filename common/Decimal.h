// Reading decimal digits, for every number a user types or a system file
// holds. One scan gives what each reader needs: how many digits lead the
// text, their value held at the largest 64-bit number, and the value's low
// bits as exact as a field that keeps only them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zxft {

struct DecimalScan {
    std::size_t digits = 0;   // leading digits of the text
    uint64_t held = 0;        // their value, UINT64_MAX once it passes that
    uint64_t wrapped = 0;     // their value modulo 2^64 (its low bits exact)
    bool whole = false;       // the text is digits and nothing else, at least one
};

inline DecimalScan ScanDecimal(std::string_view text) {
    DecimalScan d;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        d.held = d.held > (UINT64_MAX - digit) / 10 ? UINT64_MAX : d.held * 10 + digit;
        d.wrapped = d.wrapped * 10 + digit;
        ++d.digits;
    }
    d.whole = d.digits > 0 && d.digits == text.size();
    return d;
}

// The whole text as a number of at most maxDigits digits and no larger than
// limit; false for anything else (empty, a sign, a space, a letter).
inline bool ParseDecimal(std::string_view text, std::size_t maxDigits, uint64_t limit,
                         uint64_t& value) {
    if (text.size() > maxDigits) return false;
    const DecimalScan d = ScanDecimal(text);
    if (!d.whole || d.held > limit) return false;
    value = d.held;
    return true;
}

}  // namespace zxft
