// Drive discovery in the main window: the drive list and the selection.
#include "desktop/MainWindow.h"
#include "desktop/ShowMessage.h"
#include "desktop/MainWindowIds.h"
#include "desktop/ShowRecognition.h"
#include "drives/DriveDiscovery.h"
#include "drives/Recognition.h"

namespace zxft {

using namespace mainwin;

void MainWindow::ScanDrives(UiHost& host) {
    // The list box is sorted; each line begins with its digit, so the lines
    // stand in drive order.
    for (int d = 0; d < 10; ++d) host.ListAdd(kDriveList, ProbeDrive(s_, svc_, d));
}

void MainWindow::SelectDrive(UiHost& host) {
    const std::string line = host.ListText(kDriveList, host.ListCaret(kDriveList));
    // Only the lines ScanDrives made stand in the list; anything else (no
    // line at the caret) names no drive and must not index the drive tables.
    if (line.empty() || line[0] < '0' || line[0] > '9') return;
    const char c = line[0];
    const int drive = c - '0';

    host.SetText(kSourceLine, std::string("Drive ") + c + " selected");
    host.SetText(kMediumLine, " ");
    BeginDriveSelection(s_, drive);
    host.SetText(kCountLine, " ");
    host.SetText(kDescriptionLine, s_.DriveDescriptions[drive]);
    host.SetText(kSectorCount, std::to_string(s_.SectorCount));

    if (!ReadDriveSectorZero(s_, svc_, drive)) {
        // The proposal stays in AppState; the geometry edits keep their texts.
        ShowMessage(host, SlotHasDrive(s_, drive) ? Msg::AccessDeniedWarning : Msg::NoDriveInSlot);
        return;
    }
    host.SetText(kStartSector, "0");

    ShowRecognition(host, s_, RecogniseDriveMedium(s_.SectorBuffer));
    ShowGeometryFields(host);
    host.SetText(kCylinders, std::to_string(s_.Cylinders));
}

void ShowRecognition(UiHost& host, AppState& s, const Recognition& r) {
    if (r.mediumText) host.SetText(kMediumLine, *r.mediumText);
    r.ApplyGeometry(s);
    ShowRadios(host, r.radios);
}

void ShowRadios(UiHost& host, const RadioChanges& radios) {
    if (radios.raw) host.SetChecked(kRadioRaw, *radios.raw);
    if (radios.hdf) host.SetChecked(kRadioHdf, *radios.hdf);
    if (radios.hdf256) host.SetChecked(kRadioHdf256, *radios.hdf256);
}

}  // namespace zxft
