// Import of PC files into zonaris: screens, plain files, tape images (TAP,
// TZX) and snapshots, each stored behind the last file of the zonari that the first
// character of its name picks.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/AppState.h"
#include "common/Messages.h"
#include "platform/Storage.h"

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
};

// What importing one PC file did, for the front ends to show.
struct ImportResult {
    std::vector<std::string> stored;   // the 15-character Name of each file stored
    std::vector<PlacedFile> placed;    // the same files: where each went
    std::optional<Msg> refusal;        // why the rest of the file was not stored
    std::string caption;               // replaces the table's caption when set
    std::string text;                  // replaces the table's text when set
    // Blocks of a tape that were passed over, each a line such as
    // "block 12: direct recording, not stored"; the rest was imported.
    std::vector<std::string> notStored;
    std::optional<std::string> status; // a new StatusLine text, when the import sets one
    std::string cause;                 // the system's words when the PC file could not be read
    // The volume failed to read or write: nothing more is imported in this
    // command, since the volume can no longer be trusted.
    bool mediumFailed = false;
};

// One picked file: open, BaseName, the reader of its kind. The failure of
// the file ends that file only; files stored before it stay.
ImportResult ImportOneFile(AppState& s, StorageProvider& storage, const std::string& fullPath,
                           const std::string& name);

// The readers; each takes the open PC file and its size.
void ImportScr(AppState& s, Storage& file, uint64_t size, const std::string& name, ImportResult& r);
void ImportBin(AppState& s, Storage& file, uint64_t size, const std::string& name, ImportResult& r);
void ImportTap(AppState& s, Storage& file, uint64_t size, const std::string& baseName,
               ImportResult& r);
void ImportTzx(AppState& s, Storage& file, uint64_t size, const std::string& baseName,
               ImportResult& r);
void ImportSnapshot(AppState& s, Storage& file, uint64_t size, const std::string& name,
                    ImportKind kind, ImportResult& r);

// Stores NewEntry and its FileSectors sectors of ImportBuffer into the
// zonari that c names. mayRename allows one new name on a clash (tape
// blocks). Every test comes before the first write, and the data is on the
// volume before the catalogue names it. True when stored.
bool StoreNewFile(AppState& s, char c, bool mayRename, const std::string& baseName,
                  ImportResult& r);

// The zonari index that c names: letters of either case and digits; any
// other character is zonari 9 (index 35).
int TargetZonari(char c);

}  // namespace zxft
