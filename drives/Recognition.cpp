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

namespace zxft {

std::string MediumFound(const uint8_t* head, std::size_t length, uint32_t dataStart) {
    // A header read past as data (an HDF image opened as RAW) says more than
    // whatever its first bytes look like.
    constexpr char kHdfSignature[] = "RS-IDE";
    if (dataStart == 0 && length >= 6 && std::memcmp(head, kHdfSignature, 6) == 0)
        return "an HDF header (open the image as HDF)";
    if (length <= dataStart) return "nothing (the medium is empty)";
    // Data looked for past a header that is not there (a RAW image opened as HDF).
    if (dataStart > 0 && std::memcmp(head, kHdfSignature, 6) != 0) return "no HDF header (open the image as RAW)";
    const uint8_t* d = head + dataStart;
    const std::size_t n = length - dataStart;
    if (n >= kPlusIdeDosLength && std::memcmp(d, kPlusIdeDos, kPlusIdeDosLength) == 0)
        return "a +3e IDEDOS partition table";
    if (n >= 512 && d[510] == 0x55 && d[511] == 0xAA) return "a PC disk (DOS master boot record)";
    constexpr char kTzxSignature[] = "ZXTape!";
    if (n >= 7 && std::memcmp(d, kTzxSignature, 7) == 0) return "a TZX tape";
    // A TAP file begins with the 19-byte header block of its first file:
    // its length, the header flag 0 and a type of 0 to 3.
    if (n >= 4 && d[0] == 19 && d[1] == 0 && d[2] == 0 && d[3] <= 3) return "a TAP tape";
    bool zeros = true;
    for (std::size_t i = 0; i < n && i < 512; ++i)
        if (d[i] != 0) zeros = false;
    if (zeros) return "only zeros (a blank medium)";
    return "no zonari table";
}

}  // namespace zxft
