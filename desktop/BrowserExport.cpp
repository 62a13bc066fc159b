#include "desktop/ShowOutcome.h"
#include "desktop/Browser.h"
#include "desktop/ShowMessage.h"
#include "desktop/BrowserIds.h"
#include "zonari/Export.h"

namespace zxft {

using namespace browser;

void Browser::ExportSelection(UiHost& host) {
    const bool plain = host.IsChecked(kSaveBin);
    // Files land in the process's current folder, which follows the folder
    // last chosen in a file dialog.
    const AskReplace ask = [&](const std::string& path) {
        MessageBoxRequest q = BoxFor(Msg::PcFileExists, path + " already exists. Replace it?");
        q.buttons = {"Replace", "Replace all", "Skip"};
        switch (host.ChooseButton(q)) {
            case 0: return ReplaceAnswer::Replace;
            case 1: return ReplaceAnswer::ReplaceAll;
            default: return ReplaceAnswer::Skip;
        }
    };
    const ExportResult r = zxft::ExportSelection(volume_, s_, svc_.storage, "", plain, ask);
    if (r.createFailed) {
        // Nothing more can be saved there: the browser ends as with "Exit",
        // once the user has been told which file could not be made and why.
        ShowOutcome(host, ExportCreateFailed(r));
        volume_.Close();
        host.EndDialog(1);
        return;
    }
    ShowOutcome(host, ExportOutcome(s_, r), kStatusLine);
    s_.Browser.ClearOnNextPick = true;
}

}  // namespace zxft
