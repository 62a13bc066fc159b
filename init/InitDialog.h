// The disk initialisation dialog's controller (modal over the main window).
#pragma once
#include "common/AppState.h"
#include "platform/Services.h"
#include "platform/UiHost.h"

namespace zxft {

class InitDialog : public DialogController {
public:
    InitDialog(AppState& state, Services& services) : s_(state), svc_(services) {}

    bool OnInit(UiHost& host) override;
    bool OnCommand(UiHost& host, int id, int code) override;

private:
    AppState& s_;
    Services& svc_;
};

}  // namespace zxft
