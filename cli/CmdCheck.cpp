// check: the whole volume read and every fault told, for scripts and for
// cards that an old program or a crash left damaged.
#include <iostream>

#include "cli/Cli.h"
#include "cli/Json.h"
#include "common/Letters.h"
#include "zonari/VolumeCheck.h"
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
    TargetInfo info;
    if (!OpenTarget(ctx, ctx.args.operands[0], &info) || GeometryRefused(ctx, info))
        return ctx.targetFailure;
    AppState& s = ctx.state;
    Volume& v = ctx.volume;
    // A table that does not read is the check's first finding, not a
    // refusal to look.
    bool whole = true;
    std::string refusal;
    VolumeOpenRequest request;
    request.mode = OpenMode::Read;
    request.tableComplete = &whole;
    request.refusal = &refusal;
    if (!OpenVolume(v, s, *ctx.services, request)) {
        if (!refusal.empty()) return ReportRefusal(s.SourcePath, refusal);
        return Report(Msg::AccessDeniedWarning);
    }
    const VolumeCheckResult r = CheckWholeVolume(v, GeometryOf(s));
    const bool eightBit = v.SectorSize() == 256;
    if (ctx.args.json) {
        PrintCheckJson(v, r);
    } else {
        for (const CheckFault& f : r.faults) std::cout << CheckFaultText(f, v.OnDrive, eightBit) << "\n";
        std::cout << CheckSummaryText(r, eightBit) << std::endl;
    }
    v.Close();
    return r.Sound() ? kExitOk : kExitFailed;
}

}  // namespace zxft::cli
