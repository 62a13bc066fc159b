#include "app/MainWindow.h"

namespace zxft {

void MainWindow::ScanDrives(UiHost&) {}
void MainWindow::SelectDrive(UiHost&) {}

}  // namespace zxft
