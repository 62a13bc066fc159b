#include "app/MainWindow.h"

namespace zxft {

void MainWindow::ReadImageFormat(UiHost&) {}
void MainWindow::OpenImage(UiHost&) {}

}  // namespace zxft
