// Puts the outcome of a medium test into the main window: the medium line,
// the geometry and the format radio buttons it names.
#pragma once
#include "common/AppState.h"
#include "drives/Recognition.h"
#include "platform/UiHost.h"

namespace zxft {

void ShowRecognition(UiHost& host, AppState& s, const Recognition& r);

// Sets the format radio buttons the changes name.
void ShowRadios(UiHost& host, const RadioChanges& radios);

}  // namespace zxft
