#include "cli/Cli.h"
#include "cli/OpenFailure.h"
#include "cli/Selection.h"
#include "drives/Geometry.h"
#include "zonari/VolumeOpen.h"

namespace zxft::cli {

bool GeometryRefused(Context& ctx, const TargetInfo& info) {
    // No heads or sectors put every zonari at sector 0: nothing read or
    // written by them would be where it belongs. A header's geometry must
    // describe a disk; a RAW image shorter than a cylinder counts 0
    // cylinders of its own and is read as far as it goes.
    const AppState& s = ctx.state;
    const bool zeroTrack = s.Heads == 0 || s.SectorsPerTrack == 0;
    if (!zeroTrack && (!info.headerFormat || CheckGeometry(s) == GeometryCheck::Usable)) return false;
    ctx.targetFailure = Report(Msg::GeometryUnusable);
    return true;
}

bool OpenVolumeTarget(Context& ctx, const std::string& target, bool forWriting, bool volumeRequired) {
    // A writer holds the volume alone for the whole run: two imports at
    // once would both append to one catalogue and lose a file.
    TargetInfo info;
    if (!OpenTarget(ctx, target, &info, forWriting ? ClaimMode::Write : ClaimMode::Read))
        return false;
    if (GeometryRefused(ctx, info)) return false;
    bool tableWhole = true;
    std::string refusal, notVolume;
    VolumeOpenRequest request;
    request.mode = forWriting ? OpenMode::ReadWrite : OpenMode::Read;
    request.tableComplete = &tableWhole;
    request.refusal = &refusal;
    if (volumeRequired) request.notVolume = &notVolume;
    if (!OpenVolume(ctx.volume, ctx.state, *ctx.services, request)) {
        if (!notVolume.empty()) {
            ctx.targetFailure = Failed(NotAVolumeLine(notVolume));
        } else if (refusal.empty()) {
            // The box says nothing of the file: the line names it and why.
            ctx.targetFailure = VolumeOpenFailed(ctx.state.SourcePath, request.mode,
                                                 ctx.volume.FailureCause);
        } else {
            ctx.targetFailure = ReportRefusal(ctx.state.SourcePath, refusal);
        }
        return false;
    }
    if (!tableWhole) {
        ctx.targetFailure = FailedWith(TableUnreadText(ctx.state, ctx.volume), Msg::VolumeReadFailed);
        ctx.volume.Close();
        return false;
    }
    return true;
}

bool OpenVolumePicks(Context& ctx, std::vector<SelectionItem>& picks, bool forWriting) {
    // Erase takes only a catalogue's last file: whole zonaris go from the end.
    const SelectionOrder order = forWriting ? SelectionOrder::LastFirst : SelectionOrder::AsListed;
    const auto& pos = ctx.args.operands;
    if (!OpenVolumeTarget(ctx, pos[0], forWriting)) return false;
    std::string error;
    if (!ResolveSelection(ctx.state, ctx.volume, std::vector<std::string>(pos.begin() + 1, pos.end()),
                          picks, error, order)) {
        ctx.targetFailure = Failed(error);
        return false;
    }
    return true;
}

}  // namespace zxft::cli
