// The main window's bulk transfers: "Read from drive" (or convert, with an
// image as the source), "Write to drive", "Create img." and "Size acc. to
// CHS". The work is in drives/Transfer; this file asks the questions, shows
// the boxes and writes the status texts.
#include <optional>
#include <string>

#include "app/ImageFileDialog.h"
#include "app/ShowMessage.h"
#include "app/MainWindow.h"
#include "app/MainWindowIds.h"
#include "app/PressedFace.h"
#include "drives/Transfer.h"

namespace zxft {

using namespace mainwin;

// Marks the window busy while a transfer pumps messages, whatever way the
// transfer ends: commands that arrive meanwhile are ignored by OnCommand.
class TransferGuard {
public:
    explicit TransferGuard(MainWindow& w) : w_(w) { w_.transferRunning_ = true; }
    ~TransferGuard() { w_.transferRunning_ = false; }
    TransferGuard(const TransferGuard&) = delete;
    TransferGuard& operator=(const TransferGuard&) = delete;

private:
    MainWindow& w_;
};

namespace {

// The main window's face of a running transfer.
class HostFeedback : public TransferFeedback {
public:
    explicit HostFeedback(UiHost& host) : host_(host) {}
    void SetStatus(const std::string& text) override { host_.SetText(kStatusLine, text); }
    void Repaint() override { host_.Repaint(); }
    void WaitCursor() override { host_.SetWaitCursor(); }
    void ProgressSetPos(int pos) override { host_.ProgressSetPos(pos); }
    void ProgressStepIt() override { host_.ProgressStepIt(); }
    bool TakeMessageStops() override { return host_.PumpOne() == PumpResult::RightClick; }

private:
    UiHost& host_;
};

// After a transfer that ran: the end text, then a box when not everything
// that was taken also went to the target, or a read failed before the end.
void ReportRan(UiHost& host, const TransferResult& r, const std::string& endText, Msg shortTarget) {
    host.SetText(kStatusLine, endText);
    if (r.targetShort)
        ShowMessage(host, shortTarget);
    else if (r.end == TransferEnd::ReadFailed)
        ShowMessage(host, Msg::TransferReadFailed);
}

}  // namespace

void MainWindow::ReadFromDriveCommand(UiHost& host) {
    PressedFace face(host, kReadFromDrive, kBmpReadPressed, kBmpReadNormal);
    ReadGeometryFields(host);
    ReadRangeFields(host);
    if (s_.SourceIndex == kSourceImage) {
        // The opened image into a new image of the other kind.
        ReadImageFormat(host);
        const int32_t targetKind = s_.ImageFormat == kFormatRaw ? kFormatHdf : kFormatRaw;
        FileDialogRequest d = ImageFileDialog(FileDialogRequest::Kind::Save, targetKind);
        d.overwritePrompt = true;
        if (auto path = host.FileDialog(d)) {
            TransferResult r;
            {
                TransferGuard busy(*this);
                HostFeedback fb(host);
                r = zxft::ConvertImage(s_, svc_, *path, fb);
            }
            if (r.end == TransferEnd::ImageOpenFailed)
                ShowMessage(host, Msg::FileOpenError);
            else if (r.end == TransferEnd::ImageHeaderRefused)
                ShowRefusal(host, s_.SourcePath + ": " + r.refusal);
            else if (r.Ran())
                ReportRan(host, r, ConvertEndText(r), Msg::SaveFileFailed);
            // A target that cannot be created ends the command without a box.
        }
    } else {
        ReadImageFormat(host);
        FileDialogRequest d = ImageFileDialog(FileDialogRequest::Kind::Save, s_.ImageFormat);
        d.pathMustExist = true;
        d.overwritePrompt = true;
        if (auto path = host.FileDialog(d)) {
            host.Repaint();
            TransferResult r;
            {
                TransferGuard busy(*this);
                HostFeedback fb(host);
                r = zxft::ReadDriveToImage(s_, svc_, *path, fb);
            }
            if (r.end == TransferEnd::DriveOpenFailed) {
                ShowMessage(host, Msg::AccessDeniedError);
                ShowMessage(host, Msg::SaveFileFailed);
            } else if (r.end == TransferEnd::ImageCreateFailed) {
                ShowMessage(host, Msg::SaveFileFailed);
            } else {
                ReportRan(host, r, ReadEndText(r), Msg::SaveFileFailed);
            }
        }
    }
}

void MainWindow::WriteToDriveCommand(UiHost& host) {
    PressedFace face(host, kWriteToDrive, kBmpWritePressed, kBmpWriteNormal);
    ReadRangeFields(host);  // the geometry plays no part in a write
    ReadImageFormat(host);
    FileDialogRequest d = ImageFileDialog(FileDialogRequest::Kind::Open, s_.ImageFormat);
    d.mustExist = true;
    d.hideReadOnly = true;
    std::optional<std::string> path = host.FileDialog(d);
    if (path && ShowMessage(host, Msg::AreYouSure) == MbAnswer::Ok &&
        !(IsProbablyPcDisk(s_, s_.SourceIndex) &&
          ShowMessage(host, Msg::ProbablyPcDisk) == MbAnswer::Cancel)) {
        TransferResult r;
        {
            TransferGuard busy(*this);
            HostFeedback fb(host);
            r = zxft::WriteImageToDrive(s_, svc_, *path, fb);
        }
        if (r.end == TransferEnd::DriveOpenFailed) {
            ShowMessage(host, Msg::AccessDeniedError);
            ShowMessage(host, Msg::WriteToDriveFailed);
        } else if (r.end == TransferEnd::ImageOpenFailed) {
            ShowMessage(host, Msg::WriteToDriveFailed);
        } else if (r.end == TransferEnd::ImageHeaderRefused) {
            ShowRefusal(host, *path + ": " + r.refusal);
        } else {
            ReportRan(host, r, WriteEndText(r), Msg::WriteToDriveFailed);
        }
    }
}

void MainWindow::CreateBlankImage(UiHost& host) {
    ReadImageFormat(host);
    FileDialogRequest d = ImageFileDialog(FileDialogRequest::Kind::Save, s_.ImageFormat);
    d.overwritePrompt = true;
    d.hideReadOnly = true;
    auto path = host.FileDialog(d);
    if (!path) return;
    // Read before the file is created, so that a geometry too large to count
    // is refused before an existing file the user agreed to replace is cut.
    ReadGeometryFields(host);
    HostFeedback fb(host);
    const TransferResult r = zxft::CreateBlankImage(s_, svc_, *path, fb);
    if (r.end == TransferEnd::GeometryTooLarge) {
        ShowMessage(host, Msg::GeometryTooLarge);
    } else if (r.Ran()) {
        host.SetText(kStatusLine, CreateEndText(r));
        if (r.targetShort) ShowMessage(host, Msg::SaveFileFailed);
    }
    // A file that cannot be created ends the command without a box.
}

void MainWindow::SizeFromChs(UiHost& host) {
    ReadGeometryFields(host);
    s_.SectorCount = zxft::SizeFromChs(s_);
    host.SetText(kCountLine, "Sec. count set: " + std::to_string(s_.SectorCount));
    host.SetText(kSectorCount, std::to_string(s_.SectorCount));
}

}  // namespace zxft
