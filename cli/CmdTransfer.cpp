#include "cli/Cli.h"

namespace zxft::cli {

int CmdRead(Context&) { return ReportText("zxft", "not built yet"); }
int CmdWrite(Context&) { return ReportText("zxft", "not built yet"); }
int CmdConvert(Context&) { return ReportText("zxft", "not built yet"); }
int CmdCreate(Context&) { return ReportText("zxft", "not built yet"); }
int CmdSize(Context&) { return ReportText("zxft", "not built yet"); }

}  // namespace zxft::cli
