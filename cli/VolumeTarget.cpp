#include "cli/Cli.h"
#include "zonari/VolumeOpen.h"

namespace zxft::cli {

bool OpenVolumeTarget(Context& ctx, const std::string& target) {
    if (!OpenTarget(ctx, target)) return false;
    bool tableWhole = true;
    if (!OpenVolumeAccess(ctx.state, *ctx.services, &tableWhole)) {
        ctx.targetFailure = Report(Msg::AccessDeniedWarning);
        return false;
    }
    if (!tableWhole) {
        ctx.targetFailure = Report(Msg::VolumeReadFailed);
        ctx.state.Volume.VolumeHandle.reset();
        return false;
    }
    return true;
}

}  // namespace zxft::cli
