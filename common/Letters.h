// The 36 zonari names: index 0 to 35 is the character at that position.
#pragma once
#include "common/CaseFold.h"

namespace zxft {

inline constexpr char kZonariLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
inline constexpr int kZonariCount = 36;

inline char ZonariLetter(int index) { return kZonariLetters[index]; }

// Index of an upper-case letter or a digit; -1 for any other character.
inline int ZonariIndexOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= '0' && c <= '9') return c - '0' + 26;
    return -1;
}

// Index of a letter of either case or a digit, as a user types a zonari.
inline int ZonariIndexIgnoringCase(char c) { return ZonariIndexOf(AsciiUpper(c)); }

}  // namespace zxft
