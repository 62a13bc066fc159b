// The main window's controller: every command of the main window, on any
// UI host. The Win32 front end and the tests drive it the same way.
#pragma once
#include <string>

#include "common/AppState.h"
#include "platform/Services.h"
#include "platform/UiHost.h"

namespace zxft {

class MainWindow : public DialogController {
public:
    MainWindow(AppState& state, Services& services) : s_(state), svc_(services) {}

    bool OnInit(UiHost& host) override;
    bool OnCommand(UiHost& host, int id, int code) override;
    bool OnDeviceChange(UiHost& host) override;

    // The home page address opened by the "Homesite" button.
    std::string homePage = "https://zxft.example.org/";

    // Moving the geometry and the range between the edits and AppState.
    void ReadGeometryFields(UiHost& host);
    void ReadRangeFields(UiHost& host);
    void ShowGeometryFields(UiHost& host);

    // Shell commands.
    void Rescan(UiHost& host);
    void FileTransfer(UiHost& host);
    void OpenInitDialog(UiHost& host);
    void Help(UiHost& host);
    void HomePage(UiHost& host);
    void Quit(UiHost& host);

    // Drive discovery.
    void ScanDrives(UiHost& host);
    void SelectDrive(UiHost& host);

    // Image formats.
    void ReadImageFormat(UiHost& host);
    // False, with a box and the buttons set back to the header's kind, when
    // the image at path has an RS-IDE header that names another kind than
    // the buttons: the command that would read it so goes no further.
    bool HeaderAllowsFormat(UiHost& host, const std::string& path);
    // The same for the image open as the source; true with no image open.
    bool SourceAllowsFormat(UiHost& host);
    void OpenImage(UiHost& host);

    // Bulk transfers.
    void ReadFromDriveCommand(UiHost& host);
    void WriteToDriveCommand(UiHost& host);
    void CreateBlankImage(UiHost& host);
    void SizeFromChs(UiHost& host);

    bool TransferRunning() const { return transferRunning_; }

private:
    AppState& s_;
    Services& svc_;
    // Set while a transfer pumps messages: the main window's commands are
    // ignored until it ends, since the transfer owns the buffers and files.
    bool transferRunning_ = false;
    friend class TransferGuard;
};

}  // namespace zxft
