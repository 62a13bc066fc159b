#include "outcomes/ImportRoom.h"

#include "common/Letters.h"

namespace zxft {

namespace {

std::string Counted(uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// n right-aligned in width columns.
std::string Column(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::string RoomVerdict(const ZonariRoom& row, uint32_t sectorsPerKb) {
    if (row.unknown) return "zonari damaged: its free room is not known";
    if (row.Fits()) return "fits";
    std::string why;
    if (row.SectorsShort()) why = std::to_string(KbRoundedUp(row.SectorsShort(), sectorsPerKb)) + " KB short";
    if (row.SlotsShort())
        why += (why.empty() ? "" : ", ") +
               Counted(row.SlotsShort(), "catalogue slot", "catalogue slots") + " short";
    return "does not fit: " + why;
}

std::vector<std::string> ImportRoomTable(const std::vector<ZonariRoom>& rows, uint32_t sectorsPerKb) {
    const std::string files = "Files", needed = "Sectors needed", free = "Sectors free";
    std::vector<std::string> lines{"Zonari  " + files + "  " + needed + "  " + free};
    for (const ZonariRoom& row : rows)
        lines.push_back(std::string(1, ZonariLetter(row.zonari)) + std::string(7, ' ') +
                        Column(std::to_string(row.files), files.size()) + "  " +
                        Column(std::to_string(row.sectorsNeeded), needed.size()) + "  " +
                        Column(row.unknown ? "?" : std::to_string(row.sectorsFree), free.size()) +
                        "  " + RoomVerdict(row, sectorsPerKb));
    return lines;
}

std::string ImportRoomLine(const ZonariRoom& row, uint32_t sectorsPerKb) {
    const std::string free = row.unknown ? std::string("? sectors") : Counted(row.sectorsFree, "sector", "sectors");
    return std::string(1, ZonariLetter(row.zonari)) + ": " + Counted(row.files, "file", "files") + ", " +
           Counted(row.sectorsNeeded, "sector", "sectors") + " needed, " + free + " free, " +
           RoomVerdict(row, sectorsPerKb);
}

}  // namespace zxft
