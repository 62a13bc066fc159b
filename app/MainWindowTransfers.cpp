#include "app/MainWindow.h"

namespace zxft {

void MainWindow::ReadFromDriveCommand(UiHost&) {}
void MainWindow::WriteToDriveCommand(UiHost&) {}
void MainWindow::CreateBlankImage(UiHost&) {}
void MainWindow::SizeFromChs(UiHost&) {}

}  // namespace zxft
