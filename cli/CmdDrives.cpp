#include "cli/Cli.h"

namespace zxft::cli {

int CmdDrives(Context&) { return ReportText("zxft", "not built yet"); }
int CmdInfo(Context&) { return ReportText("zxft", "not built yet"); }

}  // namespace zxft::cli
