#include "cli/Cli.h"

namespace zxft::cli {

bool OpenTarget(Context& ctx, const std::string& target, TargetInfo* info) {
    AppState& s = ctx.state;
    s.SourceIndex = kSourceImage;
    s.SourcePath = target;
    if (auto f = ctx.args.Option("format")) {
        if (!ParseFormat(*f, s.ImageFormat)) return Usage("--format takes raw, hdf or hdf256") == 0;
    }
    if (auto chs = ctx.args.Option("chs")) {
        if (!ParseChs(*chs, s.Cylinders, s.Heads, s.SectorsPerTrack))
            return Usage("--chs takes C/H/S") == 0;
    }
    if (info) info->source = "File selected";
    return true;
}

}  // namespace zxft::cli
