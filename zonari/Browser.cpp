#include "zonari/Browser.h"

#include "zonari/BrowserIds.h"

namespace zxft {

using namespace browser;

bool Browser::OnInit(UiHost& host) { return OpenVolume(host); }

bool Browser::OnCommand(UiHost& host, int id, int code) {
    switch (id) {
        case kIdCancel:
        case kExit: CloseBrowser(host); break;
        case kZonariList:
            if (code == kLbnSelChange) PickZonari(host);
            break;
        case kCatalogueList:
            if (code == kLbnSelChange) PickFile(host);
            break;
        case kClearSelect: ClearSelection(host); break;
        case kSaveSel: ExportSelection(host); break;
        case kImport: ImportFiles(host); break;
        case kEraseSel: EraseSelection(host); break;
        case kGuessGeo: GuessGeometry(host); break;
        case kZonarisLabel: TakeZonariRange(host); break;
        default: return false;
    }
    return true;
}

bool Browser::OpenVolume(UiHost&) { return true; }
void Browser::ListZonaris(UiHost&) {}
void Browser::PickZonari(UiHost&) {}
void Browser::ListCatalogue(UiHost&) {}
void Browser::ShowUsage(UiHost&) {}
void Browser::PickFile(UiHost&) {}
void Browser::ClearSelection(UiHost&) {}
void Browser::CloseBrowser(UiHost& host) {
    s_.Volume.VolumeHandle.reset();
    host.EndDialog(1);
}
void Browser::RefreshCatalogue(UiHost&) {}

}  // namespace zxft
