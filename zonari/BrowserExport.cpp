#include "zonari/Browser.h"

namespace zxft {

void Browser::ExportSelection(UiHost&) {}

}  // namespace zxft
