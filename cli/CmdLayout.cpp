#include "cli/Cli.h"

namespace zxft::cli {

int CmdErase(Context&) { return ReportText("zxft", "not built yet"); }
int CmdGuess(Context&) { return ReportText("zxft", "not built yet"); }
int CmdPlan(Context&) { return ReportText("zxft", "not built yet"); }
int CmdInit(Context&) { return ReportText("zxft", "not built yet"); }

}  // namespace zxft::cli
