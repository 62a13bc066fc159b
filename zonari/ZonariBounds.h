// Whether a zonari keeps to its place before anything is written into it.
// An old card's table entry, catalogue header or entries can say anything;
// a write that trusted them would land on the catalogue, on another zonari
// or on the table. Each test names what is wrong, in the user's words
// ("zonari A: next free sector 1 lies in the catalogue").
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "zonari/Volume.h"
#include "zonari/VolumeFormat.h"

namespace zxft {

// Logical sectors 0 to 2: the zonari table and its copy.
inline constexpr uint64_t kTableSectors = 3;

// Logical sectors the drive or image file holds (an image's after its
// header); nothing for a medium that does not tell. Init grows an image to
// hold its zonaris, so one that reaches past the file is a damaged entry.
std::optional<uint64_t> VolumeSectors(const Volume& v);

// What is wrong with the table entry of zonari z (0 to 35) in the volume's
// table, under geometry g:
// no catalogue sector, a catalogue larger than the zonari, a zonari on the
// table, past the end of the drive or image, or over another zonari. Nothing when
// it is sound.
std::optional<std::string> TableFault(const Volume& v, const CylinderGeometry& g, int z);

// What is wrong with the catalogue of zonari z in CatBuffer (loaded by
// LoadCatalogue): a header that does not belong to the table entry or
// claims more than it gives, a NextFree in the catalogue or past the end,
// entries outside the used sectors or over each other.
std::optional<std::string> CatalogueFault(const Volume& v, int z);

// Whether the file's sectors lie after the catalogue and inside the zonari
// as the table gives it, the test before a file is read for export.
bool FileInsideZonari(const Volume& v, int z, const CatEntry& e);

}  // namespace zxft
