// `zxft drives` and `zxft info TARGET`.
#include <iostream>

#include "cli/Cli.h"
#include "common/FormatTraits.h"
#include "drives/DriveList.h"

namespace zxft::cli {

namespace {

const char* FormatName(int32_t format) { return ImageTraits(format).Name; }

}  // namespace

int CmdDrives(Context& ctx) {
    if (!ctx.args.positional.empty()) return Usage("drives takes no TARGET");
    // The drive seam lists them: drives 0 to 9 on Windows as the desktop
    // program probes them, the whole disks by their paths elsewhere.
    for (const ListedDrive& d : ctx.services->drives.ListDrives()) {
        std::string line = DriveListLine(d.name, d.answer);
        const std::string description = DriveDescription(d.answer);
        if (!description.empty()) line += "  " + description;
        std::cout << line << "\n";
    }
    std::cout << std::flush;
    return kExitOk;
}

int CmdInfo(Context& ctx) {
    if (ctx.args.positional.size() != 1) return Usage("info takes one TARGET");
    TargetInfo info;
    if (!OpenTarget(ctx, ctx.args.positional[0], &info)) return ctx.targetFailure;
    const AppState& s = ctx.state;
    std::cout << "Source: " << info.source << "\n"
              << "Medium: " << info.medium << "\n"
              << "Format: " << FormatName(s.ImageFormat) << "\n"
              << "Geometry: " << s.Cylinders << "/" << s.Heads << "/" << s.SectorsPerTrack << "\n"
              << "Sector count: " << s.SectorCount << "\n";
    if (info.isDrive) std::cout << "Description: " << info.description << "\n";
    std::cout << std::flush;
    return kExitOk;
}

}  // namespace zxft::cli
