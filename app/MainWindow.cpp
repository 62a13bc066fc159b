#include "app/MainWindow.h"

#include "app/MainWindowIds.h"

namespace zxft {

using namespace mainwin;

bool MainWindow::OnCommand(UiHost& host, int id, int code) {
    if (transferRunning_) return true;
    switch (id) {
        case kDriveList:
            if (code == kLbnSelChange) SelectDrive(host);
            break;
        case kRescan: Rescan(host); break;
        case kOpenImage: OpenImage(host); break;
        case kReadFromDrive: ReadFromDriveCommand(host); break;
        case kWriteToDrive: WriteToDriveCommand(host); break;
        case kSizeFromChs: SizeFromChs(host); break;
        case kCreateImage: CreateBlankImage(host); break;
        case kFileTransfer: FileTransfer(host); break;
        case kInit: OpenInitDialog(host); break;
        case kHelp: Help(host); break;
        case kHomePage: HomePage(host); break;
        case kQuit:
        case kIdCancel: Quit(host); break;
        default: break;
    }
    return true;
}

bool MainWindow::OnInit(UiHost&) { return false; }
bool MainWindow::OnDeviceChange(UiHost&) { return false; }
void MainWindow::Rescan(UiHost&) {}
void MainWindow::FileTransfer(UiHost&) {}
void MainWindow::OpenInitDialog(UiHost&) {}
void MainWindow::Help(UiHost&) {}
void MainWindow::HomePage(UiHost&) {}
void MainWindow::Quit(UiHost& host) { host.ExitProcess(0); }

}  // namespace zxft
