#include "app/MainWindow.h"

namespace zxft {

void MainWindow::OpenImage(UiHost&) {}

}  // namespace zxft
