#include "common/ZxCharset.h"

namespace zxft {

namespace {

// 0x80-0x8F: bit 0 the top right quadrant, bit 1 the top left, bit 2 the
// bottom right, bit 3 the bottom left.
constexpr char32_t kBlockGraphics[16] = {
    U' ',      U'\u259D', U'\u2598', U'\u2580', U'\u2597', U'\u2590', U'\u259A', U'\u259C',
    U'\u2596', U'\u259E', U'\u258C', U'\u259B', U'\u2584', U'\u259F', U'\u2599', U'\u2588',
};

}  // namespace

char32_t ZxCodePoint(uint8_t b) {
    if (b < 0x20) return U'?';
    if (b == 0x5E) return U'\u2191';  // up arrow
    if (b == 0x60) return U'\u00A3';  // pound sign
    if (b == 0x7F) return U'\u00A9';  // copyright sign
    if (b < 0x7F) return b;
    if (b < 0x90) return kBlockGraphics[b - 0x80];
    return U'?';
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string ZxToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) AppendUtf8(out, ZxCodePoint(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace zxft
