#include "init/InitDialog.h"

#include "init/InitDialogIds.h"

namespace zxft {

bool InitDialog::OnInit(UiHost&) { return true; }

bool InitDialog::OnCommand(UiHost& host, int id, int) {
    if (id == initdlg::kExit || id == kIdCancel) host.EndDialog(1);
    return true;
}

}  // namespace zxft
