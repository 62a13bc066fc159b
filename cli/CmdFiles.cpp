#include "cli/Cli.h"

namespace zxft::cli {

int CmdExport(Context&) { return ReportText("zxft", "not built yet"); }
int CmdImport(Context&) { return ReportText("zxft", "not built yet"); }

}  // namespace zxft::cli
