#include "zonari/TzxWrite.h"

#include <algorithm>
#include <cstring>

#include "common/Bytes.h"
#include "common/Letters.h"

namespace zxft {

namespace {

// The header's fields.
constexpr std::size_t kSignatureAt = 0;
constexpr std::size_t kMajorAt = 8;
constexpr std::size_t kMinorAt = 9;
constexpr char kSignature[] = "ZXTape!\x1A";

// A standard-speed block's fields behind its id.
constexpr std::size_t kPauseAt = 1;
constexpr std::size_t kLengthAt = 3;

bool Printable(unsigned char c) { return c >= 0x20 && c < 0x7F; }

}  // namespace

void BuildTzxHeader(uint8_t out[kTzxHeaderSize]) {
    std::memcpy(out + kSignatureAt, kSignature, 8);
    out[kMajorAt] = kTzxMajorVersion;
    out[kMinorAt] = kTzxWrittenMinorVersion;
}

void BuildTzxDataLead(uint16_t tapLength, uint8_t out[kTzxDataLeadSize]) {
    out[0] = kTzxStandardSpeedId;
    PutLe16(out + kPauseAt, kTzxPauseMs);
    PutLe16(out + kLengthAt, tapLength);
}

std::vector<uint8_t> TzxTextBlock(const std::string& text) {
    const std::size_t n = std::min(text.size(), kTzxLongestText);
    std::vector<uint8_t> block{kTzxTextDescriptionId, static_cast<uint8_t>(n)};
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        block.push_back(Printable(c) ? c : '?');
    }
    return block;
}

std::string TzxDescription(const std::string& volumeName, const std::vector<int>& zonaris) {
    std::string where;
    for (int z : zonaris) {
        if (!where.empty()) where += ", ";
        where += ZonariLetter(z);
    }
    where = (zonaris.size() == 1 ? ", zonari " : ", zonaris ") + where;
    const std::string prefix = "zxft: ";
    std::string name = volumeName;
    // 36 zonaris at most: their list always fits beside the prefix.
    const std::size_t room = kTzxLongestText - prefix.size() - where.size();
    if (name.size() > room) name = "..." + name.substr(name.size() - (room - 3));
    return prefix + name + where;
}

}  // namespace zxft
