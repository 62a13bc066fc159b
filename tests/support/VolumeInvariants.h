// What must hold of a zonari volume whatever was done to it: worked out
// here from the bytes alone, apart from the code that keeps it, so the
// crash and corruption sweeps and the fuzzers judge that code from outside.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/AppState.h"
#include "zonari/Volume.h"
#include "platform/headless/MemoryStorage.h"

namespace zxft::test {

// How a medium's bytes are laid out: the addressing of its Volume and the
// geometry that places the zonaris.
struct MediumLayout {
    uint32_t sectorSize = 512;
    uint32_t entrySize = 12;
    uint32_t imageOffset = 0;
    bool eightBitDrive = false;
    uint64_t sectorsPerCylinder = 256;
    bool drive = false;                    // a medium that does not grow
    static MediumLayout Of(const Volume& v, const AppState& s);
};

// One logical sector of the medium (zeros where the medium ends).
std::vector<uint8_t> LogicalSector(const std::vector<uint8_t>& medium, const MediumLayout& m,
                                   uint64_t sector);
// The logical sectors a stored write (offset, length) touches, first and end.
std::pair<uint64_t, uint64_t> WrittenSectors(const MediumLayout& m, uint64_t offset,
                                             std::size_t length);

// A zonari as its table entry places it.
struct ZonariPlace {
    char letter = 0;
    uint64_t first = 0;
    uint32_t catSectors = 0;
    uint32_t sizeSectors = 0;
    // The entry keeps to the medium: a catalogue, room for it, off the
    // table, inside a drive, and clear of every other zonari.
    bool sound = false;
};
std::vector<ZonariPlace> ZonariPlaces(const std::vector<uint8_t>& medium, const MediumLayout& m);

// A listed file and its data.
struct ListedFile {
    int zonari = 0;
    int slot = 0;
    std::string name;          // the 15 bytes of Name
    uint32_t fileStart = 0;
    uint32_t fileSectors = 0;
    std::vector<uint8_t> data; // the first Length bytes of its sectors
};

struct VolumeReport {
    bool initialised = false;         // entries 0 to 2 read A, B, C
    std::vector<std::string> faults;  // every invariant broken, in words
    std::vector<ListedFile> files;    // the files of the sound zonaris
};

// Checks every sound zonari: its header copies the table entry, NextFree
// lies between the catalogue and the end, every listed file lies after the
// catalogue and below NextFree, and no two files share a sector. A medium
// that is not initialised holds nothing to check.
VolumeReport CheckVolume(const std::vector<uint8_t>& medium, const MediumLayout& m);

// "Z:name" of a listed file, the key the sweeps compare data under.
std::string FileKey(const ListedFile& f);

}  // namespace zxft::test
