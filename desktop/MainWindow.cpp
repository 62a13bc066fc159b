#include "desktop/MainWindow.h"

#include "desktop/ShowOutcome.h"
#include "desktop/MainWindowIds.h"
#include "desktop/PressedFace.h"
#include "drives/DriveList.h"
#include "desktop/InitDialog.h"
#include "desktop/InitDialogIds.h"
#include "init/LayoutWriter.h"
#include "desktop/Browser.h"
#include "desktop/BrowserIds.h"
#include "desktop/FieldLimits.h"

namespace zxft {

using namespace mainwin;

namespace {

constexpr unsigned kRescanSettleMs = 150;

}  // namespace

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

bool MainWindow::OnInit(UiHost& host) {
    host.CentreOnDesktop();
    host.SetIcons(kIcon);
    // Start texts of the edits; they are not AppState's start values, and
    // the first command that reads the edits takes these.
    host.SetText(kSectorsPerTrack, "1");
    host.SetText(kHeads, "2");
    host.SetText(kCylinders, "3");
    host.SetText(kStartSector, "0");
    LimitFields(host, kMainWindowLimits);
    ScanDrives(host);
    if (!host.CreateProgressBar()) ShowMessage(host, Msg::ProgressBarFailed, {}, true);
    // 50 positions: the transfers step once per two percent.
    host.ProgressSetRange(0, 49);
    host.ProgressSetStep(1);
    host.SetChecked(kRadioRaw, true);
    return false;  // the system does not set the keyboard focus
}

bool MainWindow::OnDeviceChange(UiHost& host) {
    host.ListReset(kDriveList);
    ScanDrives(host);
    host.SetText(kSourceLine, " ");
    host.SetText(kMediumLine, " ");
    host.SetText(kCountLine, " ");
    host.SetText(kDescriptionLine, " ");
    s_.SourceIndex = kSourceNone;
    host.Sleep(kRescanSettleMs);
    // Ends the pressed face of a rescan started by the button.
    host.SetFace(kRescan, kBmpRescanNormal);
    return false;
}

void MainWindow::Rescan(UiHost& host) {
    host.SetFace(kRescan, kBmpRescanPressed);
    OnDeviceChange(host);
}

void MainWindow::FileTransfer(UiHost& host) {
    PressedFace face(host, kFileTransfer, kBmpTransferPressed, kBmpTransferNormal);
    ReadGeometryFields(host);
    if (!AskAll(host, DataLossQuestions(s_, DataLossRisk::OpenBrowser))) return;
    s_.RangeFromBrowser = false;
    ReadImageFormat(host);
    if (!SourceAllowsFormat(host)) return;
    {
        Browser dialog(s_, svc_);
        WithFieldLimits limited(dialog, kBrowserLimits);
        host.RunModal(browser::kTemplate, limited);
    }
    ShowGeometryFields(host);
    if (!s_.RangeFromBrowser) {
        // With no heads or no sectors per track there is no cylinder count
        // to compute: Cylinders and edit 104 keep what they hold.
        if (auto c = CylindersForCount(s_.SectorCount, s_.Heads, s_.SectorsPerTrack)) {
            s_.Cylinders = *c;
            host.SetText(kCylinders, std::to_string(s_.Cylinders));
        }
    }
    // StartSector's sign bit is part of the number (the edit takes digits only).
    host.SetText(kStartSector, std::to_string(static_cast<uint32_t>(s_.StartSector)));
    host.SetText(kSectorCount, std::to_string(s_.SectorCount));
    if (s_.RangeFromBrowser) host.SetText(kCountLine, " ");
}

void MainWindow::OpenInitDialog(UiHost& host) {
    ReadImageFormat(host);
    if (!SourceAllowsFormat(host)) return;
    ReadGeometryFields(host);
    InitDialog dialog(s_, svc_, MeasureInitTarget(s_, svc_));
    host.RunModal(initdlg::kTemplate, dialog);
}

void MainWindow::Help(UiHost& host) {
    // Beside the program, not in the current folder, which follows the
    // files picked in the file dialogs.
    if (!host.ShellOpen(host.ProgramFolder() + "help\\help.htm"))
        ShowMessage(host, Msg::HelpNotOpened);
}

// The home page is a convenience: a shell that cannot open it says so itself.
void MainWindow::HomePage(UiHost& host) { (void)host.ShellOpen(homePage); }

void MainWindow::Quit(UiHost& host) { host.ExitProcess(0); }

}  // namespace zxft
