#include "common/Messages.h"

#include <cstddef>

namespace zxft {

const MsgText& MessageFor(Msg code) {
    static const MsgText kTable[] = {
        {"Progress Bar Failed.", "Error", MbIcon::Error, false},
        {"Probably PC disk!", "Warning!", MbIcon::Warning, true},
        {"Are you sure?", "DATA LOSS DANGER!", MbIcon::Question, true},
        {"Access to drive denied", "Admin ?", MbIcon::Warning, false},
        {"Access to drive denied", "Admin ?", MbIcon::Error, false},
        {"File open failed.", "Error", MbIcon::Warning, false},
        {"Save file failed.", "Error", MbIcon::Warning, false},
        {"Write to drive failed.", "Error", MbIcon::Warning, false},
        {"File open error", "???", MbIcon::Error, false},
        {"Read failed: the transfer ended early.", "Error", MbIcon::Warning, false},
        {"The geometry holds more than 4294967295 sectors.", "Error", MbIcon::Warning, false},
        {"The geometry needs 1 to 65535 cylinders, 1 to 255 heads and 1 to 255 sectors per "
         "track. Nothing was written.", "Error", MbIcon::Warning, false},
        {"The image does not fit the drive. Nothing was written.", "Error", MbIcon::Warning, false},
        {"Not an image file or a drive, or in use by another program.", "Error", MbIcon::Warning,
         false},
        {"No drive in the selected slot.", "Error", MbIcon::Warning, false},
        {"The source and the target are the same file.", "Error", MbIcon::Warning, false},
        {"The help page help\\help.htm could not be opened: no program opens .htm files, or the "
         "page is missing.", "Help", MbIcon::Warning, false},

        {"File load error!", "Problem", MbIcon::Warning, false},
        {"Incorrect SCR file!", "File format error", MbIcon::Warning, false},
        {"Too long file!", "Error", MbIcon::Warning, false},
        {"Faulty TAP file", "Problem", MbIcon::Warning, false},
        {"Invalid tape file!", "Save error", MbIcon::Warning, false},
        {"No place in zonari!", "Save error", MbIcon::Warning, false},
        {"Name already exists!", "", MbIcon::Warning, false},
        {"No place in CAT!", "Save error", MbIcon::Warning, false},
        {"Tape file too long for an 8-bit volume!", "Save error", MbIcon::Warning, false},
        {"Not a TZX tape!", "File format error", MbIcon::Warning, false},
        {"Unknown TZX version %1: only version 1 tapes can be read.", "File format error",
         MbIcon::Warning, false},
        {"Faulty TZX file: block %1 at offset %2 runs past the end of the file.", "Problem",
         MbIcon::Warning, false},
        {"Faulty TZX file: block %1 at offset %2 has the unknown id %3.", "Problem",
         MbIcon::Warning, false},
        {"Faulty TZX file: it holds no data block.", "Problem", MbIcon::Warning, false},
        {"block %1: %2, not stored", "", MbIcon::Warning, false},

        {"Too long Z80 file!", "Error", MbIcon::Warning, false},
        {"Incorrect/unknown Z80 file!", "Error", MbIcon::Warning, false},
        {"Incorrect Z80 file!", "File format error", MbIcon::Warning, false},
        {"Incorrect Z80 file!", "Stack in ROM...", MbIcon::Warning, false},
        {"Incorrect SNA file!", "File format error", MbIcon::Warning, false},
        {"Incorrect SNA file!", "Stack in ROM...", MbIcon::Warning, false},
        {"Only 48K snapshots can be stored!", "Not a 48K snapshot", MbIcon::Warning, false},

        {"Not last file!", "", MbIcon::Warning, false},
        {"The zonari is damaged: nothing was written into it.", "Damaged zonari", MbIcon::Warning,
         false},

        {"Write to volume failed.", "Error", MbIcon::Warning, false},
        {"Read from volume failed.", "Error", MbIcon::Warning, false},
        {"Write to PC file failed.", "Error", MbIcon::Warning, false},
        {"The file already exists.", "Replace?", MbIcon::Question, false},

        {"The zonaris reach past the end of the drive. Nothing was written.", "Init",
         MbIcon::Warning, false},
        {"The zonaris reach past the end of the image. Nothing was written.", "Init",
         MbIcon::Warning, false},
        {"A zonari would start above cylinder 65535. Nothing was written.", "Init",
         MbIcon::Warning, false},
        {"Zonaris written.", "Init", MbIcon::None, false},
        {"Some sectors could not be written: the new layout is incomplete.", "Init",
         MbIcon::Warning, false},

        {"%1 has an %2 header: it is read as %2", "Image format", MbIcon::Warning, false},
        {"The start sector %1 lies past the end of %2, which holds %3 sectors (%4 bytes). Nothing "
         "was written.", "Error", MbIcon::Warning, false},
    };
    static_assert(sizeof(kTable) / sizeof(kTable[0]) == static_cast<int>(Msg::StartPastSourceEnd) + 1,
                  "every Msg code has one row");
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
