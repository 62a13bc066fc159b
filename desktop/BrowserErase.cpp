// The browser's erase, geometry guess and range hand-back.
#include <cstdint>

#include "common/Letters.h"
#include "desktop/ShowMessage.h"
#include "desktop/ShowOutcome.h"
#include "desktop/Browser.h"
#include "desktop/BrowserIds.h"
#include "zonari/Catalogue.h"
#include "zonari/Erase.h"
#include "zonari/GuessGeometry.h"

namespace zxft {

using namespace browser;

void Browser::EraseSelection(UiHost& host) {
    // A click after an erase, before a new pick, has nothing to erase: the
    // status keeps what the erase counted.
    if (s_.Browser.SelectionCount == 0 && s_.Browser.ClearOnNextPick) return;
    if (RefusedReadOnly(host)) return;
    BrowserWriteClaim writing(*this, host);
    if (!writing.Held()) return;
    int erased = 0;
    const int count = s_.Browser.SelectionCount;
    for (int i = 0; i < count && i < kMaxSelection; ++i) {
        // Each pick loads its catalogue again, so erasing the last file first
        // makes the one before it the last for the next pick.
        const SelectionItem pick = s_.Browser.Selection[i];
        const EraseStep step = EraseCatalogueFile(volume_, GeometryOf(s_), pick);
        if (step.outcome == EraseOutcome::Erased) ++erased;
        ShowOutcome(host, EraseStepOutcome(s_, step, pick), kStatusLine);
        if (!EraseGoesOn(step)) break;
    }
    host.SetText(kStatusLine, ErasedStatusText(erased));
    s_.Browser.SelectionCount = 0;
    s_.Browser.ClearOnNextPick = true;
    RefreshCatalogue(host);
}

void Browser::GuessGeometry(UiHost& host) {
    const GuessResult r =
        FindCylinderProduct(volume_, [&](uint32_t p) { host.SetText(kStatusLine, CandidateStatusText(p)); });
    ShowOutcome(host, GuessOutcome(s_, r), kStatusLine);
    if (!r.found) return;
    ApplyCylinderProduct(s_, r.product);
    // The catalogue shown was found under the old geometry; the user picks
    // a zonari again to see it under the new one.
    host.ListReset(kCatalogueList);
    host.ListSetSelection(kZonariList, -1);
}

void Browser::TakeZonariRange(UiHost&) {
    const int z = s_.Browser.CurrentZonari;
    if (z < 0 || z >= kZonariCount) return;
    const ZonariEntry e = TableEntry(volume_, z);
    const uint64_t first = ZonariFirstSector(GeometryOf(s_), e);
    // The range edits and every transfer take the start as 32 bits; a start
    // beyond that would hand back some other place on the drive.
    if (first > 0xFFFFFFFFull) return;
    s_.RangeFromBrowser = true;
    s_.StartSector = static_cast<int32_t>(static_cast<uint32_t>(first));
    s_.SectorCount = e.SizeSectors;
}

}  // namespace zxft
