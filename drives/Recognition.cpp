#include "drives/Recognition.h"

#include <cstring>

#include "common/FormatTraits.h"

namespace zxft {

namespace {

constexpr char kPlusIdeDos[] = "PLUSIDEDOS      ";  // the word and six spaces, 16 bytes
constexpr std::size_t kPlusIdeDosLength = 16;
static_assert(sizeof(kPlusIdeDos) == kPlusIdeDosLength + 1);

// The radio changes every 8-bit medium asks for.
RadioChanges OnlyHdf256() {
    RadioChanges r;
    r.hdf256 = true;
    r.hdf = false;
    r.raw = false;
    return r;
}

}  // namespace

void RadioChanges::Apply(FormatRadios& radios) const {
    if (raw) radios.raw = *raw;
    if (hdf) radios.hdf = *hdf;
    if (hdf256) radios.hdf256 = *hdf256;
}

void Recognition::ApplyGeometry(AppState& s) const {
    if (!geometry) return;
    s.Cylinders = geometry->Cylinders;
    s.Heads = geometry->Heads;
    s.SectorsPerTrack = geometry->SectorsPerTrack;
}

RadioChanges RadiosShowing(int32_t imageFormat) {
    RadioChanges r;
    r.raw = imageFormat == kFormatRaw;
    r.hdf = imageFormat == kFormatHdf;
    r.hdf256 = imageFormat == kFormatHdf256;
    return r;
}

int32_t FormatFromRadios(const FormatRadios& radios, int32_t current) {
    if (radios.raw) current = kFormatRaw;
    if (radios.hdf) current = kFormatHdf;
    if (radios.hdf256) current = kFormatHdf256;
    return current;
}

Recognition RecogniseDriveMedium(const std::array<uint8_t, kSectorBufferSize>& buffer) {
    const uint8_t* b = buffer.data();
    Recognition r;

    if (std::memcmp(b, kPlusIdeDos, kPlusIdeDosLength) == 0) {
        r.mediumText = "PLUSIDEDOS      ";
        r.geometry = DiskGeometry{static_cast<uint32_t>(b[32] + 256 * b[33]), b[34], b[35]};
    }

    // The same partition table as an 8-bit interface leaves it: every data
    // byte at an even offset.
    bool evenPlusIdeDos = true;
    for (std::size_t j = 0; j < kPlusIdeDosLength; ++j)
        if (b[2 * j] != static_cast<uint8_t>(kPlusIdeDos[j])) evenPlusIdeDos = false;
    if (evenPlusIdeDos) {
        r.mediumText = "PLUSIDEDOS 256 byte sect";
        r.geometry = DiskGeometry{static_cast<uint32_t>(b[64] + 256 * b[66]), b[68], b[70]};
        r.radios = OnlyHdf256();
    }

    if (b[510] == 0x55 && b[511] == 0xAA) r.mediumText = "DOS mbr";

    if (b[0] == 'A' && b[12] == 'B' && b[24] == 'C') {
        r.mediumText = "Zonari DoS";
        if (b[444] == 'J' && b[446] == 'R') {
            r.mediumText = "Zonari DoS 8-bit";
            r.radios = OnlyHdf256();
        }
    }
    return r;
}

Recognition RecogniseImageMedium(const std::array<uint8_t, kSectorBufferSize>& buffer,
                                 uint32_t dataStart, int32_t imageFormat) {
    // The tests reach 511 bytes past the data start; 128 + 511 is the last
    // byte of the buffer, where the opener put the data of a later start.
    const uint32_t i = dataStart > 128 ? 128 : dataStart;
    const uint8_t* b = buffer.data();
    const uint8_t* d = b + i;
    const bool hdfKind = ImageTraits(imageFormat).HasHeader();
    const bool headerSays256 = b[8] == 1;
    Recognition r;

    if (std::memcmp(d, kPlusIdeDos, kPlusIdeDosLength) == 0) {
        if (hdfKind && headerSays256) {
            r.mediumText = "PLUSIDEDOS 256 byte sect";
            r.radios.hdf256 = true;
            r.radios.hdf = false;
        } else {
            r.mediumText = "PLUSIDEDOS      ";
            if (hdfKind) {
                r.radios.hdf = true;
                r.radios.hdf256 = false;
            }
        }
    } else if (d[510] == 0x55) {
        // A boot-record mark decides even without its second byte.
        if (d[511] == 0xAA) r.mediumText = "DOS mbr";
    } else if (d[0] == 'A' && d[12] == 'B' && d[24] == 'C') {
        r.mediumText = "Zonari DoS CF or 16-bit";
        if (hdfKind) {
            r.radios.hdf = true;
            r.radios.hdf256 = false;
        }
    } else if (d[0] == 'A' && d[6] == 'B' && d[12] == 'C') {
        r.mediumText = "Zonari DoS 8-bit";
        r.radios = OnlyHdf256();
    } else if (hdfKind) {
        if (headerSays256) {
            r.radios.hdf256 = true;
            r.radios.hdf = false;
        } else {
            r.radios.hdf = true;
            r.radios.hdf256 = false;
        }
    }
    return r;
}

}  // namespace zxft
