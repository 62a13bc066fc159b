// Export of selected files to the PC: one TAP image for every tape file,
// a Z80 version 1 snapshot for each snapshot, or plain .bin files.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/AppState.h"
#include "common/Messages.h"
#include "platform/Storage.h"
#include "zonari/Volume.h"
#include "zonari/VolumeFormat.h"

namespace zxft {

// The kind of tape image the tape files go into.
enum class TapeFormat { Tap, Tzx };

// Where the tape files of an export go, and as what.
struct TapeChoice {
    TapeFormat format = TapeFormat::Tap;
    // The tape image's path; empty: in the export's folder, named after the
    // first tape file, with the format's extension.
    std::string path;
    // A TZX's text description block (TzxDescription).
    std::string description;
};

struct ExportResult {
    int tapFiles = 0;     // 0 or 1
    TapeFormat tapeFormat = TapeFormat::Tap;   // of the tape image counted there
    int otherFiles = 0;   // .bin and .z80 files
    // A file could not be created: the export stopped there (the browser ends).
    bool createFailed = false;
    std::string failedPath;
    // A write to a PC file did not take every byte, or the volume did not
    // give the catalogue or the file: the export stopped there.
    std::optional<Msg> failure;
    // The system's words for that failure, where it gave any (also for a
    // file that could not be written: failedPath names it).
    std::string cause;
    std::vector<std::string> saved;   // paths of the files saved, in order
    std::vector<std::string> kept;    // existing PC files that were not replaced
    std::string folder;               // where the files went, as the system names it
    // Files passed over because their sectors lie outside their zonari;
    // the export goes on.
    struct Outside {
        int zonari = 0;
        std::string name;             // ExportBaseName of the entry
        uint32_t firstSector = 0;     // FileStart
        uint32_t lastSector = 0;      // FileStart + FileSectors - 1
        uint32_t zonariSectors = 0;   // SizeSectors of the table entry
    };
    std::vector<Outside> outside;
    // Files whose Length is more than their sectors hold: what the sectors
    // hold was saved, the rest is missing.
    struct Cut {
        int zonari = 0;
        std::string name;             // ExportBaseName of the entry
        uint32_t length = 0;          // Length of the entry
        uint32_t held = 0;            // bytes of its sectors, the ones saved
    };
    std::vector<Cut> cut;
};

// What to do with a PC file that already exists.
enum class ReplaceAnswer { Replace, Skip, ReplaceAll };
using AskReplace = std::function<ReplaceAnswer(const std::string& path)>;

// The entry's Name without its trailing spaces (a Name of spaces keeps one),
// then ending at its first zero byte; the file name before SafeFileName and
// the extension.
std::string ExportBaseName(const CatEntry& e);

// What the picks hold for a tape image, read from their catalogues only:
// the zonaris of the tape files in the order they first come, and the name
// the tape image gets by default (SafeFileName of the first one, with no
// extension). Loads the catalogue of shownZonari again at the end, as the
// export does. Not for a plain export, which makes no tape.
struct TapeSurvey {
    std::vector<int> zonaris;   // empty: no tape file among the picks
    std::string firstName;
};
TapeSurvey SurveyTapes(Volume& v, const CylinderGeometry& g,
                       const std::vector<SelectionItem>& picks, int shownZonari);

// Writes every file of the picks into folder ("" for the current folder),
// each read from the volume under geometry g, and loads the catalogue of
// shownZonari (the one the front end shows; kNoZonari for none) again at
// the end. A PC file that exists already is
// never replaced unasked: ask decides (ReplaceAll answers for the rest of
// the export); without ask it is kept. Any number of picks: the command
// line is not bound to the browser's 32.
ExportResult ExportPicks(Volume& v, const CylinderGeometry& g, StorageProvider& storage,
                         const std::vector<SelectionItem>& picks, int shownZonari,
                         const std::string& folder, bool plain, const AskReplace& ask = {},
                         const TapeChoice& tape = {});
// The same for the browser's Selection, under the geometry of s, with its
// CurrentZonari shown.
ExportResult ExportSelection(Volume& v, const AppState& s, StorageProvider& storage,
                             const std::string& folder, bool plain, const AskReplace& ask = {},
                             const TapeChoice& tape = {});
// The picks of the browser's Selection, in picking order.
std::vector<SelectionItem> SelectionPicks(const AppState& s);

// "N TAP, M Z80/bin file saved. Folder: F" (TZX for a TZX image), with ", K not replaced"
// before the stop when existing files were kept.
std::string ExportStatusText(const ExportResult& r);

}  // namespace zxft
