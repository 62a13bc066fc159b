// `zxft drives` and `zxft info TARGET`.
#include <iostream>

#include "cli/Cli.h"
#include "common/FormatTraits.h"
#include "drives/DriveDiscovery.h"
#include "drives/DriveList.h"

#ifndef _WIN32
#include "platform/posix/PosixDrives.h"
#endif

namespace zxft::cli {

namespace {

const char* FormatName(int32_t format) { return ImageTraits(format).Name; }

}  // namespace

int CmdDrives(Context& ctx) {
    if (!ctx.args.positional.empty()) return Usage("drives takes no TARGET");
#ifdef _WIN32
    // The desktop program's probe of \\.\PhysicalDrive0 to 9, all ten lines.
    for (int d = 0; d < 10; ++d) {
        std::string line = ProbeDrive(ctx.state, *ctx.services, d);
        if (!ctx.state.DriveDescriptions[d].empty()) line += "  " + ctx.state.DriveDescriptions[d];
        std::cout << line << "\n";
    }
#else
    for (const BlockDevice& b : ListBlockDevices()) {
        DriveAnswer a;
        a.answered = true;
        a.byteLength = b.byteLength;
        a.removable = b.removable;
        a.hasProductId = !b.model.empty();
        a.productId = b.model;
        std::string line = DriveListLine(b.path, a);
        const std::string description = DriveDescription(a);
        if (!description.empty()) line += "  " + description;
        std::cout << line << "\n";
    }
#endif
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
