#include "zonari/Browser.h"
#include "zonari/BrowserIds.h"
#include "zonari/Export.h"

namespace zxft {

using namespace browser;

void Browser::ExportSelection(UiHost& host) {
    const bool plain = host.IsChecked(kSaveBin);
    // Files land in the process's current folder, which follows the folder
    // last chosen in a file dialog.
    const ExportResult r = zxft::ExportSelection(s_, svc_.storage, "", plain);
    if (r.createFailed) {
        // Nothing more can be saved there: the browser ends as with "Exit".
        s_.Volume.VolumeHandle.reset();
        host.EndDialog(1);
        return;
    }
    host.SetText(kStatusLine, ExportStatusText(r));
    for (const std::string& text : r.outside) ShowMessageText(host, Msg::ZonariDamaged, text);
    if (r.failure) ShowMessage(host, *r.failure);
    s_.Browser.ClearOnNextPick = true;
}

}  // namespace zxft
