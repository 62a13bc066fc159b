// `zxft drives` and `zxft info TARGET`.
#include <iostream>

#include "cli/Cli.h"
#include "drives/Transfer.h"
#include "cli/VolumeUseLine.h"
#include "cli/ImageNames.h"
#include "cli/Json.h"
#include "cli/Options.h"
#include "common/FormatTraits.h"
#include "drives/DriveList.h"

namespace zxft::cli {

namespace {


// One drive of the list: its line as the drive list shows it, and for
// --json the same facts one by one.
struct DriveRow {
    std::string name, line, description;
    DriveAnswer answer;
};

void PrintDriveRows(const std::vector<DriveRow>& rows, bool json) {
    if (!json) {
        for (const DriveRow& r : rows) {
            std::cout << r.line << (r.description.empty() ? "" : "  " + r.description);
            // What the drive is, so that a card is told from the system disk.
            if (r.answer.answered) std::cout << "  (" << DriveMarks(r.answer) << ")";
            std::cout << "\n";
        }
        std::cout << std::flush;
        return;
    }
    std::cout << "{\"drives\":[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const DriveRow& r = rows[i];
        std::cout << (i ? "," : "") << "\n  {\"drive\":" << JsonString(r.name, Spaces::Kept)
                  << ",\"answered\":" << (r.answer.answered ? "true" : "false")
                  << ",\"bytes\":" << r.answer.byteLength
                  << ",\"removable\":" << (r.answer.removable ? "true" : "false")
                  << ",\"product\":" << JsonString(r.answer.hasProductId ? r.answer.productId : "")
                  << ",\"line\":" << JsonString(r.line)
                  << ",\"description\":" << JsonString(r.description)
                  << ",\"kind\":\"" << (r.answer.answered ? DriveKind(r.answer) : "") << "\""
                  << ",\"transport\":" << JsonString(r.answer.transport) << "}";
    }
    std::cout << (rows.empty() ? "" : "\n") << "]}" << std::endl;
}

}  // namespace

int CmdDrives(Context& ctx) {
    std::vector<DriveRow> rows;
    // The drive seam lists them: drives 0 to 9 on Windows as the desktop
    // program probes them, the whole disks by their paths elsewhere.
    for (const ListedDrive& d : ctx.services->drives.ListDrives()) {
        DriveRow r;
        r.name = d.name;
        r.answer = d.answer;
        r.line = DriveListLine(d.name, d.answer);
        r.description = DriveDescription(d.answer);
        rows.push_back(r);
    }
    PrintDriveRows(rows, ctx.args.json);
    return kExitOk;
}

int CmdInfo(Context& ctx) {
    TargetInfo info;
    const std::string& target = ctx.args.operands[0];
    if (!OpenTarget(ctx, target, &info)) return ctx.targetFailure;
    // An image cut short (a copy that was killed) still has the header of
    // the whole: its geometry then holds more sectors than the file.
    if (info.headerFormat && !info.isDrive && ChsProduct(ctx.state) > ctx.state.SectorCount)
        std::cerr << CommandPrefix() << ": warning: " << target << ": its header's geometry "
                  << ctx.state.Cylinders << "/" << ctx.state.Heads << "/" << ctx.state.SectorsPerTrack
                  << " holds " << ChsProduct(ctx.state) << " sectors, the file only "
                  << ctx.state.SectorCount << ": it is incomplete\n";
    // info reports what it reads: an HDF format for a file that has no HDF
    // header would report a header that is not there.
    if (const auto& format = ctx.args.format;
        format && !info.isDrive && !info.headerFormat && ImageTraits(*format).HasHeader())
        return Failed("--format " + std::string(FormatWord(*format)) + " contradicts " + target +
                      ", which has no HDF header");
    // info takes --count alone: the count shown instead of the medium's.
    if (!ApplyRange(ctx, target)) return kExitUsage;
    AppState& s = ctx.state;
    // What a volume uses, where the medium is one.
    std::optional<VolumeUse> use;
    if (info.medium.rfind("Zonari DoS", 0) == 0) {
        use = UsedSectorsOfSource(s, *ctx.services, &info.medium);
        if (use->readFailed) return FailedUseRead(s, *use);
    }
    if (ctx.args.json) {
        // The path read, where the desktop's line says only "File selected".
        std::cout << "{\"source\":" << JsonString(target, Spaces::Kept)
                  << ",\"drive\":" << (info.isDrive ? "true" : "false")
                  << ",\"medium\":" << JsonString(info.medium)
                  << ",\"format\":\"" << FormatName(s.ImageFormat) << "\""
                  << ",\"cylinders\":" << s.Cylinders << ",\"heads\":" << s.Heads
                  << ",\"sectorsPerTrack\":" << s.SectorsPerTrack
                  << ",\"sectorCount\":" << s.SectorCount
                  << ",\"description\":" << JsonString(info.isDrive ? info.description : "")
                  << (use ? UsedByVolumeJson(*use) : "") << "}" << std::endl;
        return kExitOk;
    }
    std::cout << "Source: " << info.source << "\n"
              << "Medium: " << info.medium << "\n"
              << "Format: " << FormatName(s.ImageFormat) << "\n"
              << "Geometry: " << s.Cylinders << "/" << s.Heads << "/" << s.SectorsPerTrack << "\n"
              << "Sector count: " << s.SectorCount << "\n";
    if (info.isDrive) std::cout << "Description: " << info.description << "\n";
    if (use) std::cout << UsedByVolumeLine(*use) << "\n";
    std::cout << std::flush;
    return kExitOk;
}

}  // namespace zxft::cli
