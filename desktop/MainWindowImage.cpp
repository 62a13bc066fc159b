// "Open Image file": an image becomes the current source.
#include "desktop/ImageFileDialog.h"
#include "desktop/ShowMessage.h"
#include "desktop/ShowOutcome.h"
#include "desktop/MainWindow.h"
#include "desktop/MainWindowIds.h"
#include "desktop/PressedFace.h"
#include "desktop/ShowRecognition.h"
#include "drives/ImageOpen.h"
#include "drives/Recognition.h"

namespace zxft {

using namespace mainwin;

// Makes a picked image the current source, then refills the controls from the AppState that
// OpenImageFile leaves. A cancelled dialog or a failed open returns before any text line or edit
// is changed.
void MainWindow::OpenImage(UiHost& host) {
    PressedFace face(host, kOpenImage, kBmpOpenPressed, kBmpOpenNormal);
    ReadImageFormat(host);

    FileDialogRequest request = ImageFileDialog(FileDialogRequest::Kind::Open, s_.ImageFormat);
    request.mustExist = true;
    request.hideReadOnly = true;
    const std::optional<std::string> path = host.FileDialog(request);
    if (!path) return;

    ImageStart measured;
    if (!OpenImageFile(s_, svc_.storage, *path, &measured)) {
        // A usable layout means the data start was not the obstacle, so the general box serves;
        // otherwise the refusal names the path and the reason.
        if (measured.layout.Usable()) ShowMessage(host, Msg::FileOpenFailed);
        else ShowRefusal(host, *path + ": " + DataStartRefusal(measured.layout));
        return;
    }
    // An RS-IDE header names its own kind; the buttons follow it.
    if (measured.kindFromHeader) ShowRadios(host, RadiosShowing(measured.kind));
    host.SetText(kSourceLine, "File selected");
    ShowGeometryFields(host);
    host.SetText(kCylinders, std::to_string(s_.Cylinders));
    host.SetText(kSectorCount, std::to_string(s_.SectorCount));
    host.SetText(kDescriptionLine, " ");
    host.SetText(kStartSector, "0");

    // Blanked first because ShowRecognition writes this line only when it has a medium text; the
    // previous source's text would otherwise stay.
    host.SetText(kMediumLine, " ");
    ShowRecognition(host, s_,
                    RecogniseImageMedium(s_.SectorBuffer, measured.dataStart, measured.kind));

    // Takes the highlight off the drive list, since the source is now an image.
    host.ListSetSelection(kDriveList, -1);
    host.SetText(kCountLine, "Sector count: " + std::to_string(s_.SectorCount));
    host.SetText(kDescriptionLine, " ");
}

// Compares against s_.ImageFormat, so callers run ReadImageFormat first. On a mismatch both
// buttons and state take the header's kind, and repeating the command then passes.
bool MainWindow::HeaderAllowsFormat(UiHost& host, const std::string& path) {
    const std::optional<int32_t> named = HeaderOverrules(svc_.storage, path, s_.ImageFormat);
    if (!named) return true;
    ShowOutcome(host, FormatOverruledOutcome(path, *named));
    ShowRadios(host, RadiosShowing(*named));
    s_.ImageFormat = *named;
    return false;
}

bool MainWindow::SourceAllowsFormat(UiHost& host) {
    // The path is examined only when an image is the source.
    return s_.SourceIndex != kSourceImage || HeaderAllowsFormat(host, s_.SourcePath);
}

}  // namespace zxft
