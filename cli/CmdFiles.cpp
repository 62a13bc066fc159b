// export and import: the browser's "Save sel." and "PC > Zon." for scripts.
#include <filesystem>
#include <iostream>

#include "cli/Cli.h"
#include "cli/Selection.h"
#include "zonari/Export.h"
#include "zonari/Import.h"
#include "zonari/VolumeOpen.h"

namespace zxft::cli {

namespace {

// The part of a path after its folder, as the file dialog gives the name
// (after the last backslash, slash or drive colon on Windows, the last slash
// elsewhere).
std::string FileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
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
    const int rc = Show(r.createFailed ? ExportCreateFailed(r) : ExportOutcome(s, r));
    return r.kept.empty() ? rc : kExitFailed;
}

int CmdImport(Context& ctx) {
    const auto& pos = ctx.args.positional;
    if (pos.size() < 2) return Usage("import needs TARGET and at least one FILE");
    AppState& s = ctx.state;
    if (auto p = ctx.args.Option("hl-prefix")) s.HeaderlessPrefix = p->substr(0, 2);
    if (auto p = ctx.args.Option("rename-prefix")) s.RenamePrefix = p->substr(0, 2);
    if (!OpenVolumeTarget(ctx, pos[0], true)) return ctx.targetFailure;
    // The desktop program asks this before its browser opens on such a drive.
    if (!ConfirmAll(ctx, DataLossQuestions(s, DataLossRisk::OpenBrowser))) return kExitFailed;

    int exit = kExitOk;
    for (std::size_t i = 1; i < pos.size(); ++i) {
        // The desktop's open dialog offers only the kinds it takes; a name
        // given here that is of none is told, and the others still go in.
        if (pos[i] != "-" && ImportKindOf(FileNameOf(pos[i])) == ImportKind::None) {
            ReportText("zxft", SkippedKindText(FileNameOf(pos[i])));
            exit = kExitFailed;
            continue;
        }
        const ImportResult r = ImportOneFile(s, ctx.services->storage, pos[i], FileNameOf(pos[i]));
        for (const std::string& name : r.stored) std::cout << name << "\n";
        std::cout.flush();
        // The status line's texts are the browser's; the names stored say it here.
        Outcome o = ImportOutcome(s, r, pos[i]);
        o.status.reset();
        if (Show(o) != kExitOk) exit = kExitFailed;
        if (r.mediumFailed) break;
    }
    if (s.Volume.VolumeHandle) {
        if (const IoResult flushed = s.Volume.VolumeHandle->Flush(); !flushed.Ok())
            exit = Show(VolumeFlushFailed(s, flushed));
    }
    s.Volume.VolumeHandle.reset();
    return exit;
}

}  // namespace zxft::cli
