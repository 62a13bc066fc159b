#include "zonari/SafeFileName.h"

#include "common/CaseFold.h"

#include <cctype>

namespace zxft {

namespace {

bool IsReservedDeviceName(const std::string& name) {
    // Windows matches the part before the first dot, ignoring trailing
    // spaces, so "con.tap" and "CON .tap" both open the console.
    std::string stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    const std::string upper = AsciiUpper(stem);
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
    if (upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0)) {
        // Windows also takes the superscript digits 1, 2 and 3 of the ANSI
        // code page (bytes B9, B2, B3, which a card's graphics codes give)
        // for COM and LPT numbers.
        const unsigned char d = static_cast<unsigned char>(upper[3]);
        return (d >= '1' && d <= '9') || d == 0xB9 || d == 0xB2 || d == 0xB3;
    }
    return false;
}

}  // namespace

std::string SafeFileName(const std::string& name) {
    std::string out;
    out.reserve(name.size() + 1);
    for (char ch : name) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // What Windows refuses in a name, replaced on every platform, so
        // one card exports to the same names everywhere.
        const bool bad = c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || c == '?' ||
                         c == '*' || c == '"' || c == '<' || c == '>' || c == '|';
        out.push_back(bad ? kSafeNameReplacement : ch);
    }
    if (out == ".") return "_";
    if (out == "..") return "__";
    if (IsReservedDeviceName(out)) out.insert(out.begin(), kSafeNameReplacement);
    return out;
}

}  // namespace zxft
