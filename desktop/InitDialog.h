// The disk initialisation dialog's controller (modal over the main window):
// plans a layout for the geometry in AppState, lets the user change it, and
// writes it with "Perform Init".
#pragma once
#include <cstdint>
#include <optional>

#include "common/AppState.h"
#include "init/LayoutPlan.h"
#include "platform/Services.h"
#include "platform/UiHost.h"

namespace zxft {

class InitDialog : public DialogController {
public:
    // mediumSectors: what the medium holds, where measured (MeasureInitTarget);
    // the free room and Perform Init are then held to it.
    InitDialog(AppState& state, Services& services,
               std::optional<uint64_t> mediumSectors = std::nullopt)
        : s_(state), svc_(services), medium_(mediumSectors) {}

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
    std::optional<uint64_t> medium_;
    InitState st_;
};

}  // namespace zxft
