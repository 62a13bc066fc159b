// `zxft drives` and `zxft info TARGET`.
#include <iostream>

#include "cli/Cli.h"
#include "cli/Json.h"
#include "common/FormatTraits.h"
#include "drives/DriveDiscovery.h"
#include "drives/DriveList.h"

#ifndef _WIN32
#include "platform/posix/PosixDrives.h"
#endif

namespace zxft::cli {

namespace {

const char* FormatName(int32_t format) { return ImageTraits(format).Name; }

// One drive of the list: its line as the drive list shows it, and for
// --json the same facts one by one.
struct DriveRow {
    std::string name, line, description;
    DriveAnswer answer;
};

void PrintDriveRows(const std::vector<DriveRow>& rows, bool json) {
    if (!json) {
        for (const DriveRow& r : rows)
            std::cout << r.line << (r.description.empty() ? "" : "  " + r.description) << "\n";
        std::cout << std::flush;
        return;
    }
    std::cout << "{\"drives\":[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const DriveRow& r = rows[i];
        std::cout << (i ? "," : "") << "\n  {\"drive\":" << JsonString(r.name)
                  << ",\"answered\":" << (r.answer.answered ? "true" : "false")
                  << ",\"bytes\":" << r.answer.byteLength
                  << ",\"removable\":" << (r.answer.removable ? "true" : "false")
                  << ",\"product\":" << JsonString(r.answer.hasProductId ? r.answer.productId : "")
                  << ",\"line\":" << JsonString(r.line)
                  << ",\"description\":" << JsonString(r.description) << "}";
    }
    std::cout << (rows.empty() ? "" : "\n") << "]}" << std::endl;
}

}  // namespace

int CmdDrives(Context& ctx) {
    std::vector<DriveRow> rows;
#ifdef _WIN32
    // The desktop program's probe of \\.\PhysicalDrive0 to 9, all ten lines.
    for (int d = 0; d < 10; ++d) {
        DriveRow r;
        r.name = std::to_string(d);
        r.line = ProbeDrive(ctx.state, *ctx.services, d);
        r.description = ctx.state.DriveDescriptions[d];
        r.answer = ctx.services->drives.Probe(d);
        rows.push_back(r);
    }
#else
    for (const BlockDevice& b : ListBlockDevices()) {
        DriveRow r;
        r.name = b.path;
        r.answer.answered = true;
        r.answer.byteLength = b.byteLength;
        r.answer.removable = b.removable;
        r.answer.hasProductId = !b.model.empty();
        r.answer.productId = b.model;
        r.line = DriveListLine(b.path, r.answer);
        r.description = DriveDescription(r.answer);
        rows.push_back(r);
    }
#endif
    PrintDriveRows(rows, ctx.args.Has("json"));
    return kExitOk;
}

int CmdInfo(Context& ctx) {
    if (ctx.args.positional.size() != 1) return Usage("info takes one TARGET");
    TargetInfo info;
    if (!OpenTarget(ctx, ctx.args.positional[0], &info)) return ctx.targetFailure;
    const AppState& s = ctx.state;
    if (ctx.args.Has("json")) {
        std::cout << "{\"source\":" << JsonString(info.source)
                  << ",\"drive\":" << (info.isDrive ? "true" : "false")
                  << ",\"medium\":" << JsonString(info.medium)
                  << ",\"format\":\"" << FormatName(s.ImageFormat) << "\""
                  << ",\"cylinders\":" << s.Cylinders << ",\"heads\":" << s.Heads
                  << ",\"sectorsPerTrack\":" << s.SectorsPerTrack
                  << ",\"sectorCount\":" << s.SectorCount
                  << ",\"description\":" << JsonString(info.isDrive ? info.description : "")
                  << "}" << std::endl;
        return kExitOk;
    }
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
