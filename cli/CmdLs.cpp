#include "cli/Cli.h"

namespace zxft::cli {

int CmdLs(Context&) { return ReportText("zxft", "not built yet"); }

}  // namespace zxft::cli
