#include "zonari/Browser.h"

namespace zxft {

void Browser::ImportFiles(UiHost&) {}

}  // namespace zxft
