#include "common/Messages.h"

#include <cstddef>
#include <iterator>

namespace zxft {

namespace {

// Row i is the text of Msg code i; the code in each row lets the compiler
// check that no row has slipped to another code's place.
constexpr MsgText kTable[] = {
    {Msg::ProgressBarFailed, "Progress Bar Failed.", "Error", MbIcon::Error, false},
    {Msg::ProbablyPcDisk, "Probably PC disk!", "Warning!", MbIcon::Warning, true},
    {Msg::AreYouSure, "Are you sure?", "DATA LOSS DANGER!", MbIcon::Question, true},
    {Msg::AccessDeniedWarning, "Access to drive denied", "Admin ?", MbIcon::Warning, false},
    {Msg::AccessDeniedError, "Access to drive denied", "Admin ?", MbIcon::Error, false},
    {Msg::FileOpenFailed, "File open failed.", "Error", MbIcon::Warning, false},
    {Msg::SaveFileFailed, "Save file failed.", "Error", MbIcon::Warning, false},
    {Msg::WriteToDriveFailed, "Write to drive failed.", "Error", MbIcon::Warning, false},
    {Msg::FileOpenError, "File open error", "???", MbIcon::Error, false},
    {Msg::TransferReadFailed, "Read failed: the transfer ended early.", "Error",
     MbIcon::Warning, false},
    {Msg::GeometryTooLarge, "The geometry holds more than 4294967295 sectors.", "Error",
     MbIcon::Warning, false},
    {Msg::GeometryUnusable, "The geometry needs 1 to 65535 cylinders, 1 to 255 heads and 1 to 255 "
     "sectors per track. Nothing was written.", "Error", MbIcon::Warning, false},
    {Msg::ImageDoesNotFit, "The image does not fit the drive. Nothing was written.", "Error",
     MbIcon::Warning, false},
    {Msg::TargetRefused, "Not an image file or a drive, or in use by another program.", "Error",
     MbIcon::Warning, false},
    {Msg::NoDriveInSlot, "No drive in the selected slot.", "Error", MbIcon::Warning, false},
    {Msg::SameSourceAndTarget, "The source and the target are the same file.", "Error",
     MbIcon::Warning, false},
    {Msg::HelpNotOpened, "The help page help\\help.htm could not be opened: no program opens .htm "
     "files, or the page is missing.", "Help", MbIcon::Warning, false},
    {Msg::RescueSectorsBad, "Some sectors could not be read: they are zeros in the image.",
     "Rescue", MbIcon::Warning, false},
    {Msg::RescueMapRefused, "The rescue map cannot be used.", "Error", MbIcon::Warning, false},
    {Msg::UsedNeedsVolume, "Used sectors only needs a Zonari DoS volume: %1. Nothing was written.",
     "Error", MbIcon::Warning, false},

    {Msg::FileLoadError, "File load error!", "Problem", MbIcon::Warning, false},
    {Msg::IncorrectScr, "Incorrect SCR file!", "File format error", MbIcon::Warning, false},
    {Msg::TooLongFile, "Too long file!", "Error", MbIcon::Warning, false},
    {Msg::FaultyTap, "Faulty TAP file", "Problem", MbIcon::Warning, false},
    {Msg::InvalidTape, "Invalid tape file!", "Save error", MbIcon::Warning, false},
    {Msg::NoPlaceInZonari, "No place in zonari!", "Save error", MbIcon::Warning, false},
    {Msg::NameExists, "Name already exists!", "", MbIcon::Warning, false},
    {Msg::NoPlaceInCat, "No place in CAT!", "Save error", MbIcon::Warning, false},
    {Msg::TapeTooLongFor8Bit, "Tape file too long for an 8-bit volume!", "Save error",
     MbIcon::Warning, false},
    {Msg::NotTzx, "Not a TZX tape!", "File format error", MbIcon::Warning, false},
    {Msg::TzxUnknownVersion, "Unknown TZX version %1: only version 1 tapes can be read.",
     "File format error", MbIcon::Warning, false},
    {Msg::TzxBlockPastEnd, "Faulty TZX file: block %1 at offset %2 runs past the end of the file.",
     "Problem", MbIcon::Warning, false},
    {Msg::TzxUnknownBlock, "Faulty TZX file: block %1 at offset %2 has the unknown id %3.",
     "Problem", MbIcon::Warning, false},
    {Msg::TzxNoData, "Faulty TZX file: it holds no data block.", "Problem", MbIcon::Warning, false},
    {Msg::TzxBlockNotStored, "block %1: %2, not stored", "", MbIcon::Warning, false},

    {Msg::TooLongZ80, "Too long Z80 file!", "Error", MbIcon::Warning, false},
    {Msg::UnknownZ80, "Incorrect/unknown Z80 file!", "Error", MbIcon::Warning, false},
    {Msg::IncorrectZ80, "Incorrect Z80 file!", "File format error", MbIcon::Warning, false},
    {Msg::Z80StackInRom, "Incorrect Z80 file!", "Stack in ROM...", MbIcon::Warning, false},
    {Msg::IncorrectSna, "Incorrect SNA file!", "File format error", MbIcon::Warning, false},
    {Msg::SnaStackInRom, "Incorrect SNA file!", "Stack in ROM...", MbIcon::Warning, false},
    {Msg::Only48K, "Only 48K snapshots can be stored!", "Not a 48K snapshot",
     MbIcon::Warning, false},

    {Msg::NotLastFile, "Not last file!", "", MbIcon::Warning, false},
    {Msg::CompactQuestion, "Not last file! Move the files after it down to close the gap?", "",
     MbIcon::Question, true},
    {Msg::NoRoomToCompact, "No room to move the files down.", "No place in zonari!", MbIcon::Warning,
     false},
    {Msg::ZonariCheck, "", "Check", MbIcon::None, false},
    {Msg::ZonariDamaged, "The zonari is damaged: nothing was written into it.", "Damaged zonari",
     MbIcon::Warning, false},

    {Msg::VolumeWriteFailed, "Write to volume failed.", "Error", MbIcon::Warning, false},
    {Msg::VolumeReadFailed, "Read from volume failed.", "Error", MbIcon::Warning, false},
    {Msg::PcFileWriteFailed, "Write to PC file failed.", "Error", MbIcon::Warning, false},
    {Msg::PcFileExists, "The file already exists.", "Replace?", MbIcon::Question, false},

    {Msg::PlanPastEnd, "The zonaris reach past the end of the drive. Nothing was written.", "Init",
     MbIcon::Warning, false},
    {Msg::PlanPastImageEnd, "The zonaris reach past the end of the image. Nothing was written.",
     "Init", MbIcon::Warning, false},
    {Msg::PlanCylinderOverflow, "A zonari would start above cylinder 65535. Nothing was written.",
     "Init", MbIcon::Warning, false},
    {Msg::InitWritten, "Zonaris written.", "Init", MbIcon::None, false},
    {Msg::InitWriteFailed, "Some sectors could not be written: the new layout is incomplete.",
     "Init", MbIcon::Warning, false},

    {Msg::FormatNamedByHeader, "%1 has an %2 header: it is read as %2", "Image format",
     MbIcon::Warning, false},
    {Msg::StartPastSourceEnd, "The start sector %1 lies past the end of %2, which holds %3 sectors "
     "(%4 bytes). Nothing was written.", "Error", MbIcon::Warning, false},
    {Msg::NotAVolume, "This is not a Zonari DoS volume (found: %1). Use Init to make one.",
     "Zonari DoS", MbIcon::Warning, false},
    {Msg::NothingSelected, "No drive or image file is selected.", "Error", MbIcon::Warning, false},
    {Msg::ReadOnlyVolume,
     "%1 is read-only: its files can be exported, but none can be imported or erased.",
     "Read-only", MbIcon::Warning, false},
    {Msg::ImportRoomShort, "Not all files fit:\n%1", "Save error", MbIcon::Warning, false},
};

constexpr bool EachRowAtItsCode() {
    for (std::size_t i = 0; i < std::size(kTable); ++i)
        if (static_cast<std::size_t>(kTable[i].code) != i) return false;
    return true;
}

static_assert(std::size(kTable) == static_cast<std::size_t>(Msg::ImportRoomShort) + 1,
              "every Msg code has one row");
static_assert(EachRowAtItsCode(), "every row sits at its own Msg code");

}  // namespace

const MsgText& MessageFor(Msg code) {
    return kTable[static_cast<int>(code)];
}

std::string MessageText(Msg code, std::initializer_list<std::string> args) {
    const std::string text = MessageFor(code).text;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const std::size_t k = static_cast<std::size_t>(text[i + 1] - '1');
            if (k < args.size()) out += *(args.begin() + k);
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace zxft
