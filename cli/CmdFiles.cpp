// export and import: the browser's "Save sel." and "PC > Zon." for scripts.
#include <iostream>

#include "cli/Cli.h"
#include "cli/Selection.h"
#include "zonari/Export.h"
#include "zonari/Import.h"
#include "zonari/VolumeOpen.h"

namespace zxft::cli {

namespace {

// The part of a path after its folder, as the file dialog gives the name.
std::string FileNameOf(const std::string& path) {
#ifdef _WIN32
    const std::size_t cut = path.find_last_of("/\\:");
#else
    const std::size_t cut = path.find_last_of('/');
#endif
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

int CmdExport(Context& ctx) {
    std::vector<SelectionItem> picks;
    if (!OpenVolumePicks(ctx, "export", picks, false)) return ctx.targetFailure;
    AppState& s = ctx.state;
    s.Browser.SelectionCount = static_cast<int32_t>(picks.size());
    for (std::size_t i = 0; i < picks.size(); ++i) s.Browser.Selection[i] = picks[i];

    const std::string folder = ctx.args.Option("C").value_or("");
    const bool overwrite = ctx.args.Has("overwrite");
    const AskReplace ask = [&](const std::string& path) {
        if (overwrite) return ReplaceAnswer::Replace;
        ReportText("zxft", path + " already exists (not replaced: use --overwrite)");
        return ReplaceAnswer::Skip;
    };
    const ExportResult r =
        ExportSelection(s, ctx.services->storage, folder, ctx.args.Has("bin"), ask);
    if (r.createFailed) {
        ReportText("Error", "cannot create " + r.failedPath);
        std::cout << ExportStatusText(r) << std::endl;
        return kExitFailed;
    }
    std::cout << ExportStatusText(r) << std::endl;
    if (r.failure) return Report(*r.failure);
    return r.kept.empty() ? kExitOk : kExitFailed;
}

int CmdImport(Context& ctx) {
    const auto& pos = ctx.args.positional;
    if (pos.size() < 2) return Usage("import needs TARGET and at least one FILE");
    AppState& s = ctx.state;
    if (auto p = ctx.args.Option("hl-prefix")) s.HeaderlessPrefix = p->substr(0, 2);
    if (auto p = ctx.args.Option("rename-prefix")) s.RenamePrefix = p->substr(0, 2);
    if (!OpenVolumeTarget(ctx, pos[0], true)) return ctx.targetFailure;
    // The desktop program asks this before its browser opens on such a drive.
    if (IsProbablyPcDisk(s, s.SourceIndex) && !Confirm(ctx, Msg::ProbablyPcDisk))
        return kExitFailed;

    int exit = kExitOk;
    for (std::size_t i = 1; i < pos.size(); ++i) {
        const ImportResult r = ImportOneFile(s, ctx.services->storage, pos[i], FileNameOf(pos[i]));
        for (const std::string& name : r.stored) std::cout << name << "\n";
        std::cout.flush();
        if (r.refusal) {
            Report(*r.refusal, r.caption);
            exit = kExitFailed;
        }
        if (r.mediumFailed) break;
    }
    if (s.Volume.VolumeHandle && !s.Volume.VolumeHandle->Flush()) {
        Report(Msg::VolumeWriteFailed);
        exit = kExitFailed;
    }
    s.Volume.VolumeHandle.reset();
    return exit;
}

}  // namespace zxft::cli
