#include "zonari/Browser.h"

namespace zxft {

void Browser::EraseSelection(UiHost&) {}
void Browser::GuessGeometry(UiHost&) {}
void Browser::TakeZonariRange(UiHost&) {}

}  // namespace zxft
