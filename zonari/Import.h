// Import of PC files into zonaris: screens, plain files, tape images (TAP,
// TZX) and snapshots, each stored behind the last file of the zonari that the first
// character of its name picks.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/AppState.h"
#include "common/Messages.h"
#include "platform/Storage.h"
#include "zonari/Tzx.h"
#include "zonari/Volume.h"

namespace zxft {

enum class ImportKind { None, Scr, Bin, Tap, Tzx, Sna, Z80 };

// The kind that the last character of the name gives.
ImportKind ImportKindOf(const std::string& name);

// What the command line says of a named file whose kind the last
// character does not give: "skipped NAME: not a tape, screen, snapshot or
// plain file".
std::string SkippedKindText(const std::string& name);

// The 15-character name made from a PC file's name (without its folder).
std::string BaseName(const std::string& name);

// Where one stored file went: its zonari, its name there, its type byte,
// and the name it came with (before a clash renamed it).
struct PlacedFile {
    int zonari = 0;
    std::string name;      // 15 characters, as stored
    std::string cameAs;    // 15 characters, as the PC file or the tape named it
    uint8_t type = 3;      // 0 program, 1 number array, 2 character array, 3 bytes
    uint32_t sectors = 0;  // the FileSectors it takes there
};

// What importing one PC file did, for the front ends to show.
struct ImportResult {
    std::vector<std::string> stored;   // the 15-character Name of each file stored
    std::vector<PlacedFile> placed;    // the same files: where each went
    std::optional<Msg> refusal;        // why the rest of the file was not stored
    // A refusal met at the zonari itself (no room, no slot, a taken name, a
    // damaged zonari): the file as it was to be placed there.
    std::optional<PlacedFile> refusedAt;
    // A tape refused for room: the tape files behind the refused one, which
    // the import does not take, with the zonari their names point to and
    // the sectors they would need (a clash could rename one elsewhere).
    std::vector<PlacedFile> behindRefusal;
    // NameExists: the 15-character name the zonari holds already.
    std::string existingName;
    // ZonariDamaged, or a tape image refused for itself: what is wrong, in
    // the user's words ("zonari A: next free sector 1 lies in the catalogue").
    std::string fault;
    // Blocks of a tape that were passed over (their number and kind); the
    // rest was imported.
    std::vector<TzxReader::PassedOver> passedOver;
    std::string cause;                 // the system's words when the PC file could not be read
    std::string volumeCause;           // the system's words when the volume failed
    // The volume failed to read or write: nothing more is imported in this
    // command, since the volume can no longer be trusted.
    bool mediumFailed = false;
    // A tape refused part way: the blocks it holds by their lengths (0 when
    // not counted), the blocks whose contents were stored before the
    // refusal, and the block (from 1) it was refused at (0: none).
    uint32_t tapeBlocks = 0;
    uint32_t blocksStored = 0;
    uint32_t refusedBlock = 0;
};

// One picked file into volume v, its zonaris placed by geometry g: open,
// BaseName, the reader of its kind. The failure of the file ends that file
// only; files stored before it stay. Headerless blocks and renamed clashes
// take their names from renames, whose counters move on.
ImportResult ImportOneFile(Volume& v, const CylinderGeometry& g, Renames& renames,
                           StorageProvider& storage, const std::string& fullPath,
                           const std::string& name);

// Where a new file goes and what it may become on a clash.
struct NewFilePlace {
    char zonari = '\0';       // the character that names its zonari (TargetZonari)
    bool mayRename = false;    // one new name on a clash (tape blocks)
    std::string baseName;      // what that new name is made from
};

// Stores entry and its FileSectors sectors from data (which must hold them)
// into the zonari that place names, as the last file of its catalogue; the
// entry as named and placed is left in NewEntry. Every test comes before the
// first write, and the data is on the volume before the catalogue names
// it. True when stored.
bool StoreNewFile(Volume& v, const CylinderGeometry& g, const CatEntry& entry,
                  std::span<const uint8_t> data, const NewFilePlace& place, Renames& renames,
                  ImportResult& r);

// The zonari index that c names: letters of either case and digits; any
// other character is zonari 9 (index 35).
int TargetZonari(char c);

}  // namespace zxft
