// Moving the geometry, the range and the format between the main window's
// controls and AppState. Commands read the controls just before they use
// the values: the edits, not the stored fields, are what the user controls.
#include <string>

#include "desktop/MainWindow.h"
#include "desktop/MainWindowIds.h"
#include "common/Decimal.h"
#include "drives/Recognition.h"

namespace zxft {

using namespace mainwin;

namespace {

// Decimal text of at most 63 characters; empty or not a number gives 0.
// Leading digits count; a number past 32 bits stops at the largest value.
uint32_t ReadDecimal(UiHost& host, int id) {
    const uint64_t v = ScanDecimal(host.GetText(id, 63)).held;
    return v > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

}  // namespace

void MainWindow::ReadGeometryFields(UiHost& host) {
    s_.SectorsPerTrack = ReadDecimal(host, kSectorsPerTrack);
    s_.Heads = ReadDecimal(host, kHeads);
    s_.Cylinders = ReadDecimal(host, kCylinders);
}

void MainWindow::ReadRangeFields(UiHost& host) {
    s_.StartSector = static_cast<int32_t>(ReadDecimal(host, kStartSector));
    s_.SectorCount = ReadDecimal(host, kSectorCount);
    host.SetText(kCountLine, "Sector count: " + std::to_string(s_.SectorCount));
}

void MainWindow::ShowGeometryFields(UiHost& host) {
    host.SetText(kSectorsPerTrack, std::to_string(s_.SectorsPerTrack));
    host.SetText(kHeads, std::to_string(s_.Heads));
}

void MainWindow::ReadImageFormat(UiHost& host) {
    // The last button that is on wins; with none on the format stays.
    FormatRadios radios;
    radios.raw = host.IsChecked(kRadioRaw);
    radios.hdf = host.IsChecked(kRadioHdf);
    radios.hdf256 = host.IsChecked(kRadioHdf256);
    s_.ImageFormat = FormatFromRadios(radios, s_.ImageFormat);
}

}  // namespace zxft
