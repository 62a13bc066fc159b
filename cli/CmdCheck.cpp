// check: the whole volume read and every fault told, for scripts and for
// cards that an old program or a crash left damaged.
#include <iostream>

#include "cli/Cli.h"
#include "cli/Json.h"
#include "common/Letters.h"
#include "platform/CompressedStorage.h"
#include "zonari/Export.h"
#include "zonari/VolumeCheck.h"
#include "zonari/VolumeRepair.h"
#include "zonari/VolumeOpen.h"

namespace zxft::cli {

namespace {

void PrintCheckJson(const Volume& v, const VolumeCheckResult& r) {
    const bool eightBit = v.SectorSize() == 256;
    std::cout << "{\"sound\":" << (r.Sound() ? "true" : "false") << ",\"faultCount\":" << r.DamageCount()
              << ",\"leakedKB\":" << r.leakedSectors / (eightBit ? 4 : 2) << ",\"faults\":[";
    for (std::size_t i = 0; i < r.faults.size(); ++i) {
        const CheckFault& f = r.faults[i];
        std::cout << (i ? "," : "") << "\n  {\"zonari\":"
                  << (f.zonari == kNoZonari ? std::string("null")
                                            : JsonString(std::string(1, ZonariLetter(f.zonari))))
                  << ",\"file\":" << (f.slot < 0 ? std::string("null") : JsonString(f.file))
                  << ",\"slot\":" << f.slot << ",\"leaked\":" << (IsDamage(f) ? "false" : "true")
                  << ",\"text\":" << JsonString(CheckFaultText(f, v.OnDrive, eightBit)) << "}";
    }
    std::cout << "]}" << std::endl;
}

}  // namespace

int CmdCheck(Context& ctx) {
    const bool repair = ctx.args.repair;
    if (repair && ctx.args.json) return Usage("--repair and --json exclude each other");
    if ((ctx.args.dropBad || ctx.args.folder) && !repair) return Usage("--drop-bad-entries and -C go with --repair");
    TargetInfo info;
    // A repair writes: the medium is claimed for writing, so another
    // program that holds it makes the command refuse.
    if (!OpenTarget(ctx, ctx.args.operands[0], &info, repair ? ClaimMode::Write : ClaimMode::Read) ||
        GeometryRefused(ctx, info))
        return ctx.targetFailure;
    AppState& s = ctx.state;
    Volume& v = ctx.volume;
    // A table that does not read is the check's first finding, not a
    // refusal to look.
    bool whole = true;
    std::string refusal;
    VolumeOpenRequest request;
    request.mode = repair ? OpenMode::ReadWrite : OpenMode::Read;
    request.tableComplete = &whole;
    request.refusal = &refusal;
    if (!OpenVolume(v, s, *ctx.services, request)) {
        if (!refusal.empty()) return ReportRefusal(s.SourcePath, refusal);
        // A compressed image is no volume that can be changed in place.
        const int rc = Report(Msg::AccessDeniedWarning);
        const std::string why = CompressedRefusal(s.SourcePath, request.mode);
        return why.empty() ? rc : Failed("cannot open " + s.SourcePath + ": " + why);
    }
    const CylinderGeometry g = GeometryOf(s);
    VolumeCheckResult r = CheckWholeVolume(v, g);
    const bool eightBit = v.SectorSize() == 256;
    if (ctx.args.json) {
        PrintCheckJson(v, r);
        v.Close();
        return r.Sound() ? kExitOk : kExitFailed;
    }
    for (const CheckFault& f : r.faults) std::cout << CheckFaultText(f, v.OnDrive, eightBit) << "\n";
    std::cout << CheckSummaryText(r, eightBit) << std::endl;
    if (!repair || r.faults.empty()) {
        v.Close();
        return r.Sound() ? kExitOk : kExitFailed;
    }
    if (!Confirm(ctx, Msg::AreYouSure)) {
        v.Close();
        return kExitFailed;
    }
    SaveBeforeDrop save;
    const std::string folder = ctx.args.folder.value_or("");
    if (ctx.args.dropBad) {
        save = [&](int zonari, int slot) {
            if (!folder.empty() && !ctx.services->storage.MakeFolders(folder).Ok()) return false;
            const std::vector<SelectionItem> pick{SelectionItem{slot, static_cast<uint8_t>(zonari)}};
            const ExportResult saved = ExportPicks(v, g, ctx.services->storage, pick, kNoZonari, folder, false,
                                                   [](const std::string&) { return ReplaceAnswer::Skip; });
            for (const std::string& path : saved.saved) std::cout << "saved: " << path << "\n";
            return !saved.createFailed && !saved.failure && saved.kept.empty();
        };
    }
    const RepairResult done = RepairVolume(v, g, r, save);
    for (const Repair& m : done.made) std::cout << RepairText(m, eightBit) << "\n";
    std::cout.flush();
    if (done.writeFailed) {
        Report(Msg::VolumeWriteFailed);
        Failed(CannotText("write", s.SourcePath, done.cause));
        v.Close();
        return kExitFailed;
    }
    // What is left, as a fresh check finds it.
    r = CheckWholeVolume(v, g);
    for (const CheckFault& f : r.faults) std::cout << "left: " << CheckFaultText(f, v.OnDrive, eightBit) << "\n";
    std::cout << CheckSummaryText(r, eightBit) << std::endl;
    v.Close();
    return r.Sound() ? kExitOk : kExitFailed;
}

}  // namespace zxft::cli
