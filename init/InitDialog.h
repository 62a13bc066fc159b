// The disk initialisation dialog's controller (modal over the main window):
// plans a layout for the geometry in AppState, lets the user change it, and
// writes it with "Perform Init".
#pragma once
#include "common/AppState.h"
#include "init/LayoutPlan.h"
#include "platform/Services.h"
#include "platform/UiHost.h"

namespace zxft {

class InitDialog : public DialogController {
public:
    InitDialog(AppState& state, Services& services) : s_(state), svc_(services) {}

    bool OnInit(UiHost& host) override;
    bool OnCommand(UiHost& host, int id, int code) override;

    void ShowTotals(UiHost& host);
    void PickPlanRow(UiHost& host);
    void StepCylinders(UiHost& host, int delta);
    void StepEntrySectors(UiHost& host, int delta);
    void RefreshPlanRow(UiHost& host);
    void ApplyDataAt(UiHost& host);
    // False when the dialog was ended because the source could not be opened.
    bool PerformInit(UiHost& host);

    const InitState& State() const { return st_; }

private:
    void ListPlan(UiHost& host);

    AppState& s_;
    Services& svc_;
    InitState st_;
};

}  // namespace zxft
