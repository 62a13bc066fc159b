// What each operation's outcome shows, decided once for both front ends.
// The desktop program puts `status` into its status line and shows every
// notice meant for it as a message box, in order; the command line prints
// `status` on stdout, a notice without an icon (news, not a failure) on
// stdout too, every other notice as "CAPTION: TEXT" on stderr followed by
// its detail, then its remarks, and exits 1 when `failed`.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "common/AppState.h"
#include "common/Messages.h"
#include "drives/Rescue.h"
#include "drives/Transfer.h"
#include "zonari/LostFiles.h"
#include "init/LayoutPlan.h"
#include "init/LayoutWriter.h"
#include "zonari/Erase.h"
#include "zonari/Export.h"
#include "zonari/GuessGeometry.h"
#include "zonari/Import.h"
#include "zonari/VolumeCheck.h"
#include "zonari/VolumeRepair.h"

namespace zxft {

struct Notice {
    Msg code;
    std::string caption{};   // replaces the table's caption when set (a file's name)
    // Replaces the table's text when set: a refusal that names its file and
    // reason ("card.hdf: ..."), under the code's caption and icon.
    std::string text{};
    // What the command line adds on the next line: the file and the
    // system's words ("cannot write card.hdf: No space left on device").
    std::string detail{};
    // The desktop program shows no box for it (it ends its command in
    // silence there); the command line still says it.
    bool lineOnly = false;
};

struct Outcome {
    std::optional<std::string> status;   // the status line's new text
    std::vector<Notice> notices;
    // The command line's words where not everything asked for was done but
    // the desktop program shows no box ("interrupted after 3 of 10 sectors").
    std::vector<std::string> remarks;
    bool failed = false;                 // the command line exits 1

    // Adds the notice, its text in place of the table's where it has one; a
    // notice with an icon fails the command.
    Outcome& Add(Notice notice);
};

// "cannot VERB SUBJECT: CAUSE", or without the cause when none is known.
std::string CannotText(const std::string& verb, const std::string& subject,
                       const std::string& cause);

// The bulk transfers. source and target name what was read and what was
// written (a drive by its name, an image by its path), for the details.
// "Used sectors only" refused before anything was asked or written:
// refusal says what the medium holds instead of a sound volume.
Outcome UsedRefusalOutcome(const std::string& refusal);

Outcome TransferOutcome(TransferKind kind, const TransferResult& r, const std::string& source,
                        const std::string& target);

// A rescue: the end text of a read, a line for each thing lost in the
// volume ("A:Rocket (program): 2 of 14 sectors unreadable"), and last how
// many sectors are still bad, naming the map.
Outcome RescueOutcome(const RescueResult& r, const std::vector<LostItem>& lost,
                      const std::string& source, const std::string& image, const std::string& map);
// The line of one lost item.
std::string LostLine(const LostItem& item);

// What status line 1023 shows as a transfer begins moving sectors.
std::string TransferStartText(TransferKind kind);
// What it shows at the end: the sectors and bytes moved.
std::string ReadEndText(const TransferResult& r);
std::string WriteEndText(const TransferResult& r);
std::string ConvertEndText(const TransferResult& r);
std::string CreateEndText(const TransferResult& r);
// For DoesNotFit: what the write needs and what the drive holds.
std::string DoesNotFitText(const TransferResult& r);
// What status line 1023 shows while a transfer runs: the percentage, the
// amount done of the total and the rate, e.g. "37% - 1480 of 4000 MB,
// 21 MB/s" (ASCII only: the line shows the system's 8-bit code page).
// Sectors of 512 bytes; MB and KB count 1,000,000 and 1,000 bytes.
std::string ProgressText(uint64_t doneSectors, uint64_t totalSectors, uint64_t elapsedMs);

// A format button that contradicts the RS-IDE header of the image at path:
// the header names headerKind, and the image is read as that.
Outcome FormatOverruledOutcome(const std::string& path, int32_t headerKind);

// Which writes ask before they are made, and what.
enum class DataLossRisk {
    MediumWrite,   // a write, an erase or an initialisation: "Are you sure?", then the PC disk
    OpenBrowser,   // before the browser opens on a drive: the PC disk question only
};
// The questions to ask, in order; the first not answered OK ends the command.
std::vector<Msg> DataLossQuestions(const AppState& s, DataLossRisk risk);

// The volume operations take the open volume's path (SourcePath) from s,
// and the cause of its failure from their result, for the details.

// One pick of an erase, shown as it is made; `pick` names the slot for the
// command line.
Outcome EraseStepOutcome(const AppState& s, const EraseStep& step, const SelectionItem& pick);
// Whether an erase goes on after this step: a medium that failed once is
// written no more in the command.
bool EraseGoesOn(const EraseStep& step);

Outcome GuessOutcome(const AppState& s, const GuessResult& r);
// An export that ran; one whose file could not be created ends the
// desktop's browser and is told by ExportCreateFailed.
Outcome ExportOutcome(const AppState& s, const ExportResult& r);
Outcome ExportCreateFailed(const ExportResult& r);
// One PC file of an import (the names stored are the front end's to list).
Outcome ImportOutcome(const AppState& s, const ImportResult& r, const std::string& path);
// The lines of a tape's blocks passed over: "block 12: direct recording, not stored".
std::vector<std::string> NotStoredLines(const ImportResult& r);
// The lines of the files an export passed over: "zonari A: file NAME lies
// outside the zonari (sectors F to L of N)".
std::vector<std::string> OutsideLines(const ExportResult& r);
// A volume whose buffered writes could not be pushed at the end of a command.
Outcome VolumeFlushFailed(const AppState& s, const IoResult& flushed);

// A plan checked before it is written (Fits shows nothing); past the end of
// an image file or of a drive.
Outcome PlanOutcome(PlanCheck check, bool image = false);
Outcome InitOutcome(const AppState& s, const InitWriteReport& r);
// What went wrong with a layout, for the box and the command line: the
// count of sectors that could not be written and the first of them, or the
// flush, or the header that no longer served.
std::string InitFailureText(const InitWriteReport& r);

// A medium that is no Zonari DoS volume, found holding what found names:
// the box the browser shows, and the command line's line.
Outcome NotAVolumeOutcome(const std::string& found);
std::string NotAVolumeLine(const std::string& found);

// The browser's status line over a volume it could open only for reading.
std::string ReadOnlyStatusText();

// One line of a check: "zonari A: file Rocket: it overlaps file Maze",
// "table: its copy in sector 2 differs from sector 0". onDrive says
// "drive" rather than "image" for the end of the medium.
std::string CheckFaultText(const CheckFault& f, bool onDrive, bool eightBit);
// The check's last line: "2 faults, 12 KB leaked."
std::string CheckSummaryText(const VolumeCheckResult& r, bool eightBit);

// One repair as it is made: "repaired: zonari A: next free sector 13 set
// to 9 (2 KB given back)".
std::string RepairText(const Repair& r, bool eightBit);

}  // namespace zxft
