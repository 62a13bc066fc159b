// What a rescue lost, in the volume's words: the table sector, each
// catalogue sector and each file that lies on sectors that could not be
// read. The front ends word the list (outcomes); this finds it from the
// image's volume and the bad sectors alone.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/AppState.h"
#include "drives/Rescue.h"
#include "platform/Services.h"
#include "zonari/Volume.h"

namespace zxft {

// Logical sectors [first, first + count) of the volume.
struct BadSectors {
    uint64_t first = 0;
    uint64_t count = 0;
};

struct LostItem {
    enum class Kind {
        Table,      // the zonari table's sector: no zonari can be found
        Catalogue,  // a catalogue sector: the files it lists cannot be listed
        File,       // some of a file's sectors
    };
    Kind kind = Kind::File;
    int zonari = 0;            // 0 to 35 (Catalogue, File)
    char letter = 0;           // the letter of its table entry
    uint32_t sector = 0;       // the catalogue's relative sector (Catalogue)
    std::string name;          // the file's name, trailing spaces cut (File)
    uint8_t type = 0;          // its tape type (File)
    bool snapshot = false;     // a snapshot (File)
    uint32_t badSectors = 0;   // of the file's sectors, how many are bad (File)
    uint32_t sectors = 0;      // the file's sectors (File)
};

// v is the image, open; g its geometry. A table lost ends the list there;
// a catalogue sector lost hides the slots it holds, so only files of the
// readable catalogue sectors before it are looked at.
std::vector<LostItem> LostFiles(Volume& v, const CylinderGeometry& g,
                                const std::vector<BadSectors>& bad);

// The same for the image a rescue made: opened for reading, its cylinder
// size checked against the zonaris' places (the geometry shown for a drive
// may be only a proposal); bad are drive sectors, startSector the drive
// sector of the image's first.
std::vector<LostItem> LostFilesOfImage(const AppState& s, Services& svc, const std::string& image,
                                       uint64_t startSector, const std::vector<SectorRange>& bad);

}  // namespace zxft
