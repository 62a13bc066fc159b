// Every message box the program shows, as one table. Operations return a
// Msg code; the desktop program turns it into a message box and the command
// line into a "CAPTION: TEXT" line on stderr, so the two never disagree.
#pragma once
#include <initializer_list>
#include <string>

#include "common/MessageIcon.h"

namespace zxft {

enum class Msg {
    // main window, drives and transfers
    ProgressBarFailed,
    ProbablyPcDisk,
    AreYouSure,
    AccessDeniedWarning,   // selecting a drive, the browser, initialisation
    AccessDeniedError,     // transfers
    FileOpenFailed,
    SaveFileFailed,
    WriteToDriveFailed,
    FileOpenError,
    TransferReadFailed,    // a read came short before the end of the source
    GeometryTooLarge,      // cylinders x heads x sectors past 32 bits
    GeometryUnusable,      // a field 0, or past the HDF header's field
    ImageDoesNotFit,       // the text is the transfer's, naming both sizes
    TargetRefused,         // the text is the claim's: wrong kind, in use, busy
    NoDriveInSlot,
    SameSourceAndTarget,   // a transfer whose target is its own source file
    HelpNotOpened,         // the shell could not open the help page
    RescueSectorsBad,      // a rescue ended with sectors it could not read
    RescueMapRefused,      // the rescue's map could not be read or written
    UsedNeedsVolume,       // "Used sectors only" on a medium that is no sound volume: %1 what was found
    // import
    FileLoadError,
    IncorrectScr,
    TooLongFile,
    FaultyTap,
    InvalidTape,
    NoPlaceInZonari,
    NameExists,            // caption: the 15-character name
    NoPlaceInCat,
    TapeTooLongFor8Bit,
    // TZX tapes; %1, %2... are filled by MessageText
    NotTzx,
    TzxUnknownVersion,     // %1 the version
    TzxBlockPastEnd,       // %1 the block's number, %2 its offset
    TzxUnknownBlock,       // %1 the block's number, %2 its offset, %3 its id
    TzxNoData,
    TzxBlockNotStored,     // %1 the block's number, %2 its kind; caption: the PC file's name
    // snapshots
    TooLongZ80,
    UnknownZ80,
    IncorrectZ80,
    Z80StackInRom,
    IncorrectSna,
    SnaStackInRom,
    Only48K,               // a snapshot of another machine (128K, +3, 16K, Timex ...)
    // erase
    NotLastFile,           // caption: the 15-character name
    CompactQuestion,       // a file that is not the last: close the gap? (Yes, No)
    NoRoomToCompact,       // the text names the room needed and the room there is
    ZonariCheck,           // the text is the check of the picked zonari, a line a fault
    // a zonari whose table entry or catalogue does not keep to its place;
    // the text is the fault found ("zonari A: ...")
    ZonariDamaged,
    // volume writes and reads that did not move every byte
    VolumeWriteFailed,
    VolumeReadFailed,
    PcFileWriteFailed,
    PcFileExists,          // the text is the file's path; the buttons replace / skip / replace all
    // initialisation
    PlanPastEnd,
    PlanPastImageEnd,
    PlanCylinderOverflow,
    InitWritten,
    InitWriteFailed,
    // a format button set against the RS-IDE header of the image it reads:
    // %1 the file's name, %2 the kind the header names
    FormatNamedByHeader,
    // a transfer from a sector past its source's end: %1 the first sector,
    // %2 the source, %3 its sectors, %4 its bytes
    StartPastSourceEnd,
    // the browser and the commands that read a volume
    NotAVolume,            // %1 what the medium holds instead
    NothingSelected,       // no drive and no image is the source
    ReadOnlyVolume,        // %1 the path: opened for export only
    // the end of an import of several files some of which did not fit: %1
    // a line a zonari, the room the files needed and the room it had
    ImportRoomShort,
};

struct MsgText {
    Msg code;        // the row's own code: the table is checked against it
    const char* text;
    const char* caption;
    MbIcon icon;
    bool okCancel;   // OK and Cancel with Cancel as the default button
};

const MsgText& MessageFor(Msg code);

// The table's text with %1, %2, ... replaced by args in their order.
std::string MessageText(Msg code, std::initializer_list<std::string> args = {});

}  // namespace zxft
