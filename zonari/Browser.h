// The zonari browser's controller (modal over the main window).
#pragma once
#include "common/AppState.h"
#include "platform/Services.h"
#include "platform/UiHost.h"

namespace zxft {

class Browser : public DialogController {
public:
    Browser(AppState& state, Services& services) : s_(state), svc_(services) {}

    bool OnInit(UiHost& host) override;  // OpenVolume
    bool OnCommand(UiHost& host, int id, int code) override;
    bool UsesProgramColours() const override { return false; }

    // Browsing and the selection.
    bool OpenVolume(UiHost& host);
    void ListZonaris(UiHost& host);
    void PickZonari(UiHost& host);
    void ListCatalogue(UiHost& host);
    void ShowUsage(UiHost& host);
    void PickFile(UiHost& host);
    void ClearSelection(UiHost& host);
    void CloseBrowser(UiHost& host);
    void RefreshCatalogue(UiHost& host);

    // Export and import.
    void ExportSelection(UiHost& host);
    void ImportFiles(UiHost& host);

    // Erase, geometry guess and the range hand-back.
    void EraseSelection(UiHost& host);
    void GuessGeometry(UiHost& host);
    void TakeZonariRange(UiHost& host);

private:
    AppState& s_;
    Services& svc_;
};

}  // namespace zxft
