#include "desktop/Browser.h"

#include "desktop/ShowMessage.h"
#include "common/Letters.h"
#include "drives/DrivePath.h"
#include "drives/TargetClaims.h"
#include "desktop/BrowserIds.h"
#include "desktop/ShowOutcome.h"
#include "desktop/SourceRefusal.h"
#include "outcomes/Outcomes.h"
#include "zonari/Catalogue.h"
#include "zonari/CatalogueListing.h"
#include "zonari/VolumeOpen.h"
#include "zonari/ZonariBounds.h"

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

bool Browser::ClaimVolume(UiHost& host, ClaimMode mode) {
    claim_.reset();  // a lock is changed by letting go of the old one first
    ClaimOutcome c = ClaimTarget(svc_.storage, SourceTargetPath(s_, svc_), ClaimRequest{mode});
    if (c.refused) {
        ShowMessageText(host, Msg::TargetRefused, c.text);
        return false;
    }
    claim_ = std::move(c.claim);
    return true;
}

bool Browser::OpenVolume(UiHost& host) {
    if (IsDriveSource(s_.SourceIndex) || s_.SourceIndex == kSourceImage) {
        if (!ClaimVolume(host, ClaimMode::Read)) {
            host.EndDialog(1);
            return false;
        }
    }
    // The table read reports nothing to the user: a table that came short
    // is listed as it stands (its missing bytes are zero).
    std::string refusal, notVolume;
    VolumeOpenRequest request;
    request.refusal = &refusal;
    request.notVolume = &notVolume;
    readOnly_ = false;
    bool opened = zxft::OpenVolume(volume_, s_, svc_, request);
    if (!opened && refusal.empty() && notVolume.empty()) {
        // A write-protected image or card can still be listed and exported.
        request.mode = OpenMode::Read;
        opened = readOnly_ = zxft::OpenVolume(volume_, s_, svc_, request);
    }
    if (!opened) {
        claim_.reset();
        ShowOpenFailure(host, refusal, notVolume);
        host.EndDialog(1);
        return false;
    }
    s_.Browser.SelectionCount = 0;
    s_.Browser.ClearOnNextPick = false;
    host.ListReset(kCatalogueList);
    host.ListReset(kSelectedList);
    ListZonaris(host);
    host.SetText(kHeaderlessPrefix, s_.Names.HeaderlessPrefix);
    host.SetText(kRenamePrefix, s_.Names.RenamePrefix);
    // The template's own texts, set again so that a host without the
    // template shows the same.
    host.SetText(kStatusLine, readOnly_ ? ReadOnlyStatusText() : "Trinfo");
    host.SetText(kUsageLine, "UFinfo");
    return true;
}

void Browser::ShowOpenFailure(UiHost& host, const std::string& refusal, const std::string& notVolume) {
    // Each box names what was wrong: no source, no volume, or the medium's own
    // refusal; only a drive that will not open is a matter of rights.
    if (!notVolume.empty()) ShowOutcome(host, NotAVolumeOutcome(notVolume));
    else if (!refusal.empty()) ShowRefusal(host, s_.SourcePath + ": " + refusal);
    else ShowSourceOpenFailure(host, s_, volume_.FailureCause);
}

bool Browser::RefusedReadOnly(UiHost& host) {
    if (!readOnly_) return false;
    ShowMessageText(host, Msg::ReadOnlyVolume, MessageText(Msg::ReadOnlyVolume, {s_.SourcePath}));
    return true;
}

void Browser::ListZonaris(UiHost& host) {
    host.ListReset(kZonariList);
    for (int i = 0; i < kZonariCount; ++i)
        host.ListAdd(kZonariList, ZonariLine(volume_, i, s_.ImageFormat));
}

void Browser::PickZonari(UiHost& host) {
    // The line's first character names the zonari, not its position in the
    // list: a table whose letters are out of order picks by letter.
    const std::string line = host.ListText(kZonariList, host.ListCaret(kZonariList));
    if (line.empty()) return;
    const int zonari = ZonariIndexOf(line[0]);
    if (zonari < 0) return;
    s_.Browser.CurrentZonari = zonari;
    RefreshCatalogue(host);
    ShowDamage(host, zonari);
}

void Browser::ShowDamage(UiHost& host, int zonari) {
    // What lies inside a damaged zonari is listed; the status line says
    // why import and erase will refuse it, until a sound zonari is picked.
    // (A zonari of no cylinders holds nothing and is no damage.)
    std::optional<std::string> fault;
    if (TableEntry(volume_, zonari).SizeSectors != 0) {
        fault = TableFault(volume_, GeometryOf(s_), zonari);
        if (!fault) fault = CatalogueFault(volume_, zonari);
    }
    if (fault) {
        if (damageShown_.empty()) statusBeforeDamage_ = host.GetText(kStatusLine, 256);
        host.SetText(kStatusLine, *fault);
        damageShown_ = *fault;
    } else if (!damageShown_.empty()) {
        if (host.GetText(kStatusLine, 256) == damageShown_) host.SetText(kStatusLine, statusBeforeDamage_);
        damageShown_.clear();
    }
}

void Browser::ListCatalogue(UiHost& host) {
    for (const std::string& line : CatalogueLines(volume_, s_.Browser.CurrentZonari))
        host.ListAdd(kCatalogueList, line);
}

void Browser::ShowUsage(UiHost& host) {
    host.SetText(kUsageLine, UsageLine(volume_.CatBuffer.data(), s_.ImageFormat));
}

void Browser::PickFile(UiHost& host) {
    // Item k of list 102 is catalogue slot k; a caret on no item names no file.
    const int slot = host.ListCaret(kCatalogueList);
    if (slot < 0 || slot >= host.ListCount(kCatalogueList)) return;
    BrowserState& b = s_.Browser;
    if (b.ClearOnNextPick) {
        host.ListReset(kSelectedList);
        b.SelectionCount = 0;
    }
    b.ClearOnNextPick = false;
    if (b.SelectionCount >= kMaxSelection) return;
    b.Selection[b.SelectionCount++] =
        SelectionItem{slot, static_cast<uint8_t>(b.CurrentZonari)};
    host.ListAdd(kSelectedList, host.ListText(kCatalogueList, slot).substr(0, kNameLength));
}

void Browser::ClearSelection(UiHost& host) {
    host.ListReset(kSelectedList);
    s_.Browser.SelectionCount = 0;
}

void Browser::CloseBrowser(UiHost& host) {
    volume_.Close();
    claim_.reset();
    host.EndDialog(1);
}

void Browser::RefreshCatalogue(UiHost& host) {
    host.ListReset(kCatalogueList);
    LoadCatalogue(volume_, GeometryOf(s_), s_.Browser.CurrentZonari);
    ListCatalogue(host);
    ShowUsage(host);
}

}  // namespace zxft
