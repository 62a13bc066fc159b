// What is on a medium, told from its first bytes: a +3e IDEDOS partition
// table, a DOS master boot record or a Zonari DoS volume (16-bit or 8-bit).
// The tests only describe what the main window should change; the main
// window and the command line apply the same outcome to their own controls.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/AppState.h"
#include "drives/DriveList.h"

namespace zxft {

// The three format radio buttons ("RAW", "HDF", "HDF 256").
struct FormatRadios {
    bool raw = false;
    bool hdf = false;
    bool hdf256 = false;
};

// Changes to the radio buttons; a button left empty is not touched.
struct RadioChanges {
    std::optional<bool> raw;
    std::optional<bool> hdf;
    std::optional<bool> hdf256;
    void Apply(FormatRadios& radios) const;
};

struct Recognition {
    std::optional<std::string> mediumText;   // new text of the medium line
    std::optional<DiskGeometry> geometry;    // geometry stored on the medium
    RadioChanges radios;
    // Takes the medium's geometry into the state, where there is one.
    void ApplyGeometry(AppState& s) const;
};

// The radio buttons that show imageFormat: its own on, the other two off.
RadioChanges RadiosShowing(int32_t imageFormat);

// The radio buttons' rule for ImageFormat: each button that is on sets its
// format in the order RAW, HDF, HDF 256, so the last one on wins; with none
// on the format stays as it was.
int32_t FormatFromRadios(const FormatRadios& radios, int32_t current);

// Sector 0 of a drive (the first 512 bytes of the buffer). All four tests
// run in order; a later text replaces an earlier one.
Recognition RecogniseDriveMedium(const std::array<uint8_t, kSectorBufferSize>& b);

// The first 640 bytes of an image; dataStart is 0 for RAW, 128 or more for
// HDF and HDF256. Anything past 128 is read at 128: the image opener puts the
// first data bytes there when the header places them further on.
// The first test that matches decides.
Recognition RecogniseImageMedium(const std::array<uint8_t, kSectorBufferSize>& b,
                                 uint32_t dataStart, int32_t imageFormat);

}  // namespace zxft

namespace zxft {

// What a medium holds that is no zonari volume, in words for "found: ...".
// head is the medium's first bytes as far as they could be read (at least
// the data start and its first sector where the medium has them);
// dataStart is where the sectors begin (0 for a drive or a RAW image).
std::string MediumFound(const uint8_t* head, std::size_t length, uint32_t dataStart);

}  // namespace zxft
