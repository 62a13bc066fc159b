#include "drives/DriveList.h"

namespace zxft {

uint32_t DriveSectorCount(uint64_t byteLength) {
    const uint64_t sectors = byteLength / 512;
    return sectors > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(sectors);
}

std::string DriveListLine(const std::string& name, const DriveAnswer& answer) {
    std::string line = name + ": ";
    if (!answer.answered) return line + " - - - -";
    if (answer.removable) line += "Removable, ";
    const uint64_t sectors = answer.byteLength / 512;
    line += std::to_string(sectors) + " sectors = " + std::to_string(sectors / 2048) + " MB";
    return line;
}

std::string DriveDescription(const DriveAnswer& answer) {
    if (!answer.answered || !answer.hasProductId) return {};
    std::string text = answer.productId.substr(0, answer.productId.find('\0'));
    if (text.size() > kDriveDescriptionMax) text.resize(kDriveDescriptionMax);
    return text;
}

const char* DriveKind(const DriveAnswer& answer) {
    if (answer.systemDisk) return "system";
    const std::string& t = answer.transport;
    if (answer.removable || t == "usb" || t == "mmc" || t == "sd") return "removable";
    return "fixed";
}

std::string DriveMarks(const DriveAnswer& answer) {
    std::string marks = answer.systemDisk ? "system disk" : DriveKind(answer);
    if (!answer.transport.empty()) marks += ", " + answer.transport;
    return marks;
}

DiskGeometry ProposeGeometry(uint32_t sectorCount) {
    const uint32_t k = (sectorCount - 1000u) / 512u;
    uint32_t heads = 32;
    if (k <= 64) heads = 2;
    else if (k <= 128) heads = 4;
    else if (k <= 512) heads = 8;
    else if (k <= 1024) heads = 16;
    DiskGeometry g;
    g.SectorsPerTrack = 32;
    g.Heads = heads;
    g.Cylinders = sectorCount / (heads * 32);
    return FitProposal(sectorCount, g);
}

DiskGeometry FitProposal(uint32_t sectorCount, DiskGeometry proposed) {
    constexpr uint32_t kMaxCylinders = 0xFFFF;
    if (proposed.Cylinders <= kMaxCylinders) return proposed;
    const uint64_t perCylinder = uint64_t{proposed.Heads} * proposed.SectorsPerTrack;
    static constexpr DiskGeometry kTranslated[] = {{0, 16, 63}, {0, 255, 63}};
    for (const DiskGeometry& t : kTranslated) {
        const uint32_t track = t.Heads * t.SectorsPerTrack;
        if (track <= perCylinder) continue;
        DiskGeometry g = t;
        g.Cylinders = sectorCount / track;
        if (g.Cylinders <= kMaxCylinders) return g;
    }
    // Past 255 x 63 x 65535 sectors nothing fits: the proposal stays, for
    // the geometry check to refuse as it is.
    return proposed;
}

std::optional<uint32_t> CylindersForCount(uint32_t sectorCount, uint32_t heads,
                                          uint32_t sectorsPerTrack) {
    const uint64_t perCylinder = static_cast<uint64_t>(heads) * sectorsPerTrack;
    if (perCylinder == 0) return std::nullopt;
    return static_cast<uint32_t>(sectorCount / perCylinder);
}

}  // namespace zxft
