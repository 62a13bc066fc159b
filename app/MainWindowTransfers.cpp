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
#include "app/ShowOutcome.h"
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

// Milliseconds between two looks for a message while none is waiting: the
// window stays alive, and a look costs nothing next to the sectors moved.
constexpr uint64_t kLookEveryMs = 4;

// The main window's face of a running transfer.
class HostFeedback : public TransferFeedback {
public:
    // stoppable: a right click stops it, and the running text says so.
    HostFeedback(UiHost& host, bool stoppable)
        : host_(host), stoppable_(stoppable), started_(host.Milliseconds()) {}
    void SetStatus(const std::string& text) override { host_.SetText(kStatusLine, text); }
    void Repaint() override { host_.Repaint(); }
    void WaitCursor() override { host_.SetWaitCursor(); }
    void ProgressSetPos(int pos) override { host_.ProgressSetPos(pos); }
    void ProgressStepIt() override { host_.ProgressStepIt(); }
    // A look for a message only when a few milliseconds have passed since
    // the last, or the last one found a message (more may be waiting).
    bool TakeMessageStops() override {
        const uint64_t now = host_.Milliseconds();
        if (looked_ && !lookAgain_ && now - lastLook_ < kLookEveryMs) return false;
        looked_ = true;
        lastLook_ = now;
        const PumpResult p = host_.PumpOne();
        lookAgain_ = p == PumpResult::Dispatched;
        if (lookAgain_) host_.SetWaitCursor();
        return p == PumpResult::RightClick;
    }
    // The running text, each time the whole percentage changes.
    void Moved(uint64_t done, uint64_t total) override {
        const uint64_t percent = total == 0 ? 100 : done * 100 / total;
        if (shown_ && percent == percent_) return;
        shown_ = true;
        percent_ = percent;
        std::string text = ProgressText(done, total, host_.Milliseconds() - started_);
        if (stoppable_) text += " - Right click to abort";
        host_.SetText(kStatusLine, text);
    }

private:
    UiHost& host_;
    bool stoppable_;
    uint64_t started_;
    bool looked_ = false, lookAgain_ = false, shown_ = false;
    uint64_t lastLook_ = 0, percent_ = 0;
};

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
                HostFeedback fb(host, true);
                r = zxft::ConvertImage(s_, svc_, *path, fb);
            }
            ShowOutcome(host, TransferOutcome(TransferKind::Convert, r, s_.SourcePath, *path),
                        kStatusLine);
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
                HostFeedback fb(host, true);
                r = zxft::ReadDriveToImage(s_, svc_, *path, fb);
            }
            ShowOutcome(host, TransferOutcome(TransferKind::Read, r, s_.DrivePath, *path),
                        kStatusLine);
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
    if (path && AskAll(host, DataLossQuestions(s_, DataLossRisk::MediumWrite))) {
        TransferResult r;
        {
            TransferGuard busy(*this);
            HostFeedback fb(host, true);
            r = zxft::WriteImageToDrive(s_, svc_, *path, fb);
        }
        ShowOutcome(host, TransferOutcome(TransferKind::Write, r, *path, s_.DrivePath),
                    kStatusLine);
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
    HostFeedback fb(host, false);
    const TransferResult r = zxft::CreateBlankImage(s_, svc_, *path, fb);
    // A file that cannot be created ends the command without a box.
    ShowOutcome(host, TransferOutcome(TransferKind::Create, r, {}, *path), kStatusLine);
}

void MainWindow::SizeFromChs(UiHost& host) {
    ReadGeometryFields(host);
    s_.SectorCount = zxft::SizeFromChs(s_);
    host.SetText(kCountLine, "Sec. count set: " + std::to_string(s_.SectorCount));
    host.SetText(kSectorCount, std::to_string(s_.SectorCount));
}

}  // namespace zxft
