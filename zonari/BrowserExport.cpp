#include "app/ShowOutcome.h"
#include "zonari/Browser.h"
#include "app/ShowMessage.h"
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
    ShowOutcome(host, ExportOutcome(s_, r), kStatusLine);
    s_.Browser.ClearOnNextPick = true;
}

}  // namespace zxft
