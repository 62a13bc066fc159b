#include "cli/Json.h"

#include <cstdint>
#include <cstdio>

namespace zxft::cli {

namespace {

// The length of the valid UTF-8 sequence at text[at], or 0 when there is none.
std::size_t Utf8Length(const std::string& text, std::size_t at) {
    const auto b = static_cast<unsigned char>(text[at]);
    std::size_t n = 0;
    char32_t c = 0;
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) n = 2, c = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF) n = 3, c = b & 0x0F;
    else if (b >= 0xF0 && b <= 0xF4) n = 4, c = b & 0x07;
    else return 0;
    if (text.size() - at < n) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto t = static_cast<unsigned char>(text[at + k]);
        if ((t & 0xC0) != 0x80) return 0;
        c = (c << 6) | (t & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
    if ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return n;
}

}  // namespace

std::string JsonString(const std::string& text, Spaces spaces) {
    std::size_t end = text.size();
    if (spaces == Spaces::Trimmed)
        while (end > 0 && text[end - 1] == ' ') --end;
    const std::string t = text.substr(0, end);
    std::string out = "\"";
    for (std::size_t at = 0; at < t.size();) {
        const auto b = static_cast<unsigned char>(t[at]);
        if (b == '"' || b == '\\') {
            out += '\\';
            out += t[at++];
        } else if (b < 0x20 || b == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", b);
            out += hex;
            ++at;
        } else if (const std::size_t n = Utf8Length(t, at)) {
            out.append(t, at, n);
            at += n;
        } else {
            out += "\xEF\xBF\xBD";
            ++at;
        }
    }
    return out + "\"";
}

}  // namespace zxft::cli
