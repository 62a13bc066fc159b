// The main window's bulk transfers: "Read from drive" (or convert, with an
// image as the source), "Write to drive", "Create img." and "Size acc. to
// CHS". The work is in drives/Transfer; this file asks the questions, shows
// the boxes and writes the status texts.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/ImageFileDialog.h"
#include "desktop/ShowMessage.h"
#include "desktop/MainWindow.h"
#include "desktop/MainWindowIds.h"
#include "desktop/PressedFace.h"
#include "desktop/ShowOutcome.h"
#include "drives/DriveDiscovery.h"
#include "drives/DrivePath.h"
#include "drives/TargetClaims.h"
#include "drives/Rescue.h"
#include "drives/Transfer.h"
#include "zonari/LostFiles.h"
#include "zonari/UsedSectors.h"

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
// Milliseconds between two updates of the running text and of the bar: each
// one repaints the window, which costs more than a look (under wine, a round
// of the X server's resources), and a few a second are all an eye follows.
constexpr uint64_t kShowEveryMs = 250;

// The main window's face of a running transfer. The wait cursor is set once:
// the window keeps it while the command runs.
class HostFeedback : public TransferFeedback {
public:
    // stoppable: a right click stops it, and the running text says so.
    HostFeedback(UiHost& host, bool stoppable)
        : host_(host), stoppable_(stoppable), started_(host.Milliseconds()) {}
    // A stop leaves the bar where the transfer got to.
    ~HostFeedback() override { ShowBar(); }
    HostFeedback(const HostFeedback&) = delete;
    HostFeedback& operator=(const HostFeedback&) = delete;

    void Started(TransferKind kind) override { Show(TransferStartText(kind)); }
    void Repaint() override { host_.Repaint(); }
    void WaitCursor() override {
        if (cursorSet_) return;
        cursorSet_ = true;
        host_.SetWaitCursor();
    }
    void ProgressSetPos(int pos) override {
        host_.ProgressSetPos(pos);
        pendingSteps_ = 0;
        lastBar_ = host_.Milliseconds();
    }
    // The steps are gathered and given to the bar a few times a second.
    void ProgressStepIt() override {
        ++pendingSteps_;
        if (host_.Milliseconds() - lastBar_ >= kShowEveryMs) ShowBar();
    }
    // A look for a message only when a few milliseconds have passed since
    // the last, or the last one found a message (more may be waiting).
    bool TakeMessageStops() override {
        const uint64_t now = host_.Milliseconds();
        if (looked_ && !lookAgain_ && now - lastLook_ < kLookEveryMs) return false;
        looked_ = true;
        lastLook_ = now;
        const PumpResult p = host_.PumpOne();
        lookAgain_ = p == PumpResult::Dispatched;
        return p == PumpResult::RightClick;
    }
    // The running text when the whole percentage has changed, at most a few
    // times a second; the first and the last are always shown.
    void Moved(uint64_t done, uint64_t total) override {
        const uint64_t percent = total == 0 ? 100 : done * 100 / total;
        if (shown_ && percent == percent_) return;
        // The clock is read once per whole percent, not once per step.
        const uint64_t now = host_.Milliseconds();
        const bool last = done >= total;
        const bool first = !shown_;
        shown_ = true;
        percent_ = percent;
        if (!first && !last && now - lastShown_ < kShowEveryMs) return;
        lastShown_ = now;
        std::string text = ProgressText(done, total, now - started_);
        if (stoppable_) text += " - Right click to abort";
        Show(text);
        if (last) ShowBar();
    }

private:
    // A text is given to the line only when it differs from what it shows.
    void Show(const std::string& text) {
        if (text == status_) return;
        status_ = text;
        host_.SetText(kStatusLine, text);
    }
    void ShowBar() {
        for (; pendingSteps_ > 0; --pendingSteps_) host_.ProgressStepIt();
        lastBar_ = host_.Milliseconds();
    }

    UiHost& host_;
    bool stoppable_;
    uint64_t started_;
    bool looked_ = false, lookAgain_ = false, shown_ = false, cursorSet_ = false;
    uint64_t lastLook_ = 0, percent_ = 0, lastShown_ = 0, lastBar_ = 0;
    int pendingSteps_ = 0;
    std::string status_;
};

// The claims of one command, taken in order; the first refusal is shown in
// a box and nothing more is claimed.
class CommandClaims {
public:
    CommandClaims(UiHost& host, StorageProvider& storage) : host_(host), storage_(storage) {}
    bool Take(const std::string& path, ClaimMode mode) {
        if (path.empty()) return true;
        // A target that is the source itself is the transfer's to refuse;
        // its second lock would only be refused by the first.
        for (const std::string& p : paths_)
            if (SameFile(storage_, p, path)) return true;
        ClaimOutcome c = ClaimTarget(storage_, path, ClaimRequest{mode});
        if (c.refused) {
            ShowMessageText(host_, Msg::TargetRefused, c.text);
            return false;
        }
        if (c.claim) held_.push_back(std::move(c.claim));
        paths_.push_back(path);
        return true;
    }

private:
    UiHost& host_;
    StorageProvider& storage_;
    std::vector<std::unique_ptr<TargetClaim>> held_;
    std::vector<std::string> paths_;
};

// An empty slot of the drive list has nothing to read and takes nothing,
// nor has no source at all: said in a box, and no file name is asked.
bool RefusedEmptySlot(UiHost& host, const AppState& s) {
    if (s.SourceIndex == kSourceNone) {
        ShowMessage(host, Msg::NothingSelected);
        return true;
    }
    if (!IsDriveSource(s.SourceIndex) || SlotHasDrive(s, s.SourceIndex)) return false;
    ShowMessage(host, Msg::NoDriveInSlot);
    return true;
}

// A transfer the user may stop, run with the window busy; its outcome goes
// to the status line and the boxes. The names are read after the run, as
// the run sets the drive's path.
void RunStoppable(MainWindow& w, UiHost& host, TransferKind kind,
                  const std::function<TransferResult(TransferFeedback&)>& run,
                  const std::string& source, const std::string& target) {
    TransferResult r;
    {
        TransferGuard busy(w);
        HostFeedback fb(host, true);
        r = run(fb);
    }
    ShowOutcome(host, TransferOutcome(kind, r, source, target), kStatusLine);
}

// "Used sectors only": the used sectors of the volume in s, or nothing when
// the box is off. False, after the box that says what was found instead,
// when the medium is no sound volume: nothing is asked or written then.
bool UsedSectorsIfChecked(UiHost& host, AppState& s, Services& svc, std::optional<VolumeUse>& used) {
    if (!host.IsChecked(kUsedOnly)) return true;
    used = UsedSectorsOfSource(s, svc);
    if (!used->refusal) return true;
    ShowOutcome(host, UsedRefusalOutcome(*used->refusal), kStatusLine);
    return false;
}

TransferOptions OnlyUsed(const std::optional<VolumeUse>& used) {
    TransferOptions opt;
    if (used) {
        opt.only = &used->ranges;
        opt.phases = &used->writePhases;
    }
    return opt;
}

}  // namespace

void MainWindow::ReadFromDriveCommand(UiHost& host) {
    PressedFace face(host, kReadFromDrive, kBmpReadPressed, kBmpReadNormal);
    ReadGeometryFields(host);
    ReadRangeFields(host);
    if (s_.SourceIndex == kSourceImage) {
        // The opened image into a new image of the other kind.
        ReadImageFormat(host);
        if (!SourceAllowsFormat(host)) return;
        const int32_t targetKind = s_.ImageFormat == kFormatRaw ? kFormatHdf : kFormatRaw;
        std::optional<VolumeUse> used;
        if (!UsedSectorsIfChecked(host, s_, svc_, used)) return;
        FileDialogRequest d = ImageFileDialog(FileDialogRequest::Kind::Save, targetKind);
        d.overwritePrompt = true;
        if (auto path = host.FileDialog(d)) {
            CommandClaims claims(host, svc_.storage);
            if (!claims.Take(s_.SourcePath, ClaimMode::Read) ||
                !claims.Take(*path, ClaimMode::Write))
                return;
            RunStoppable(*this, host, TransferKind::Convert,
                         [&](TransferFeedback& fb) {
                             return zxft::ConvertImage(s_, svc_, *path, fb, OnlyUsed(used));
                         },
                         s_.SourcePath, *path);
        }
    } else {
        if (RefusedEmptySlot(host, s_)) return;
        ReadImageFormat(host);
        std::optional<VolumeUse> used;
        if (!UsedSectorsIfChecked(host, s_, svc_, used)) return;
        FileDialogRequest d = ImageFileDialog(FileDialogRequest::Kind::Save, s_.ImageFormat);
        d.pathMustExist = true;
        d.overwritePrompt = true;
        if (auto path = host.FileDialog(d)) {
            host.Repaint();
            CommandClaims claims(host, svc_.storage);
            if (IsDriveSource(s_.SourceIndex) &&
                (!claims.Take(DriveDevicePath(s_, svc_, s_.SourceIndex), ClaimMode::Read) ||
                 !claims.Take(*path, ClaimMode::Write)))
                return;
            // Past bad sectors: zeros for them, a map beside the image, and
            // what was lost in a box at the end.
            if (IsDriveSource(s_.SourceIndex) && host.IsChecked(kPastBadSectors)) {
                const std::string map = *path + ".map";
                if (!claims.Take(map, ClaimMode::Write)) return;
                RescueResult r;
                {
                    TransferGuard busy(*this);
                    HostFeedback fb(host, true);
                    RescueOptions opt;
                    opt.mapPath = map;
                    // With "Used sectors only", only those: the rest stays zeros.
                    if (used) opt.ranges = used->ranges;
                    r = RescueDriveToImage(s_, svc_, *path, fb, opt);
                }
                const auto lost = LostFilesOfImage(s_, svc_, *path, s_.StartSector, r.bad);
                ShowOutcome(host, RescueOutcome(r, lost, s_.DrivePath, *path, map), kStatusLine);
                return;
            }
            RunStoppable(*this, host, TransferKind::Read,
                         [&](TransferFeedback& fb) {
                             return zxft::ReadDriveToImage(s_, svc_, *path, fb, OnlyUsed(used));
                         },
                         s_.DrivePath, *path);
        }
    }
}

void MainWindow::WriteToDriveCommand(UiHost& host) {
    PressedFace face(host, kWriteToDrive, kBmpWritePressed, kBmpWriteNormal);
    ReadRangeFields(host);  // the geometry plays no part in a write
    if (RefusedEmptySlot(host, s_)) return;
    ReadImageFormat(host);
    FileDialogRequest d = ImageFileDialog(FileDialogRequest::Kind::Open, s_.ImageFormat);
    d.mustExist = true;
    d.hideReadOnly = true;
    std::optional<std::string> path = host.FileDialog(d);
    if (path && !HeaderAllowsFormat(host, *path)) return;
    // The used sectors are those of the image's own volume.
    std::optional<VolumeUse> used;
    if (path) {
        AppState image = s_;
        image.SourceIndex = kSourceImage;
        image.SourcePath = *path;
        if (!UsedSectorsIfChecked(host, image, svc_, used)) return;
    }
    if (path && AskAll(host, DataLossQuestions(s_, DataLossRisk::MediumWrite))) {
        // The drive to itself: no other program's lock, and on Windows its
        // volumes locked and dismounted, for as long as the write runs.
        CommandClaims claims(host, svc_.storage);
        if (IsDriveSource(s_.SourceIndex) &&
            (!claims.Take(*path, ClaimMode::Read) ||
             !claims.Take(DriveDevicePath(s_, svc_, s_.SourceIndex), ClaimMode::Write)))
            return;
        RunStoppable(*this, host, TransferKind::Write,
                     [&](TransferFeedback& fb) {
                         return zxft::WriteImageToDrive(s_, svc_, *path, fb, OnlyUsed(used));
                     },
                     *path, s_.DrivePath);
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
    CommandClaims claims(host, svc_.storage);
    if (!claims.Take(*path, ClaimMode::Write)) return;
    HostFeedback fb(host, false);
    const TransferResult r = zxft::CreateBlankImage(s_, svc_, *path, fb);
    // A file that cannot be created ends the command without a box.
    ShowOutcome(host, TransferOutcome(TransferKind::Create, r, {}, *path), kStatusLine);
}

void MainWindow::SizeFromChs(UiHost& host) {
    ReadGeometryFields(host);
    // A wrapped count would be taken for the geometry's size: said, as
    // "Create img." says it, and the count is left as it was.
    if (!ChsProductFits(s_)) {
        ShowMessage(host, Msg::GeometryTooLarge);
        return;
    }
    s_.SectorCount = zxft::SizeFromChs(s_);
    host.SetText(kCountLine, "Sec. count set: " + std::to_string(s_.SectorCount));
    host.SetText(kSectorCount, std::to_string(s_.SectorCount));
}

}  // namespace zxft
