#include "desktop/InitDialog.h"
#include "desktop/SourceRefusal.h"

#include "desktop/ShowOutcome.h"
#include "common/Letters.h"
#include "drives/DrivePath.h"
#include "drives/Geometry.h"
#include "drives/TargetClaims.h"
#include "desktop/FieldLimits.h"
#include "desktop/InitDialogIds.h"
#include "init/LayoutWriter.h"

namespace zxft {

using namespace initdlg;

bool InitDialog::OnInit(UiHost& host) {
    st_ = MakeInitState(s_.Heads, s_.SectorsPerTrack, s_.Cylinders, s_.ImageFormat);
    st_.MediumSectors = medium_;
    host.SetText(kCapacity, CapacityText(st_));
    // The capacity is the geometry's, the free room the medium's: when the
    // two differ, the dialog says both.
    host.SetText(kMediumNote, MediumNoteText(st_, IsDriveSource(s_.SourceIndex) ? "drive" : "image"));
    host.SetText(kDataAtEdit, "1");
    LimitFields(host, kInitDialogLimits);
    host.SetText(kPlace, PlaceText(st_));
    for (int i = 0; i < kZonariCount; ++i) {
        PlanRow(st_, i);
        host.ListAdd(kPlanList, FormatPlanLine(st_, i));
    }
    ShowTotals(host);
    st_.SelectedRow = kNoRowSelected;
    return true;
}

bool InitDialog::OnCommand(UiHost& host, int id, int code) {
    switch (id) {
        case kPlanList:
            if (code == kLbnSelChange) PickPlanRow(host);
            break;
        case kCylLess: StepCylinders(host, -1); break;
        case kCylMore: StepCylinders(host, +1); break;
        case kCatLess: StepEntrySectors(host, -1); break;
        case kCatMore: StepEntrySectors(host, +1); break;
        case kDataAtLabel: ApplyDataAt(host); break;
        case kPerformInit: return PerformInit(host);
        case kExit:
        case kIdCancel: host.EndDialog(1); break;
        default: break;  // IDOK (Enter) and the rest do nothing
    }
    return true;
}

void InitDialog::ShowTotals(UiHost& host) {
    host.SetText(kTotalSizes, TotalSizesText(st_));
    host.SetText(kFree, FreeText(st_));
}

void InitDialog::PickPlanRow(UiHost& host) {
    const int row = host.ListCaret(kPlanList);
    if (row < 0 || row >= kZonariCount) {
        st_.SelectedRow = kNoRowSelected;
        return;
    }
    st_.SelectedRow = row;
    host.SetText(kDataSize, DataSizeText(st_, row));
    host.SetText(kShare, ShareText(st_, row));
    host.SetText(kCatSlots, CatSlotsText(st_, row));
}

void InitDialog::StepCylinders(UiHost& host, int delta) {
    if (!st_.RowSelected()) return;
    ZonariPlanRow& row = st_.ZonariPlan[st_.SelectedRow];
    if (delta < 0) {
        if (row.PlanCylinders > 0) --row.PlanCylinders;
    } else {
        const uint64_t next = (static_cast<uint64_t>(row.PlanCylinders) + 1) * st_.SectorsPerCylinder;
        if (next <= kMaxZonariSectors && row.PlanCylinders < UINT32_MAX) ++row.PlanCylinders;
    }
    RefreshPlanRow(host);
}

void InitDialog::StepEntrySectors(UiHost& host, int delta) {
    if (!st_.RowSelected()) return;
    uint8_t& e = st_.ZonariPlan[st_.SelectedRow].EntrySectors;
    if (delta < 0) {
        e = e <= 1 ? 1 : static_cast<uint8_t>(e - 1);
    } else if (e < kMaxEntrySectors) {
        ++e;
    }
    host.SetText(kCatSlots, CatSlotsText(st_, st_.SelectedRow));
    RefreshPlanRow(host);
}

void InitDialog::RefreshPlanRow(UiHost& host) {
    const int row = st_.SelectedRow;
    host.SetText(kDataSize, DataSizeText(st_, row));
    host.SetText(kShare, ShareText(st_, row));
    host.ListDelete(kPlanList, row);
    host.ListInsert(kPlanList, row, FormatPlanLine(st_, row));
    host.ListSetSelection(kPlanList, row);
    ShowTotals(host);
}

void InitDialog::ListPlan(UiHost& host) {
    host.ListReset(kPlanList);
    for (int i = 0; i < kZonariCount; ++i) host.ListAdd(kPlanList, FormatPlanLine(st_, i));
}

void InitDialog::ApplyDataAt(UiHost& host) {
    const uint64_t typed = LeadingDecimalLow8(host.GetText(kDataAtEdit, 63));
    // The edit shows the cylinder taken: a typed 300 is cylinder 44.
    const uint8_t taken = SetDataAtCylinder(st_, typed);
    if (host.GetText(kDataAtEdit, 63) != std::to_string(taken))
        host.SetText(kDataAtEdit, std::to_string(taken));
    host.SetText(kCapacity, CapacityText(st_));
    host.SetText(kPlace, PlaceText(st_));
    ListPlan(host);
    ShowTotals(host);
}

bool InitDialog::PerformInit(UiHost& host) {
    // With no source there is nothing to lose and nothing to write: said
    // before any question about the data on it.
    if (s_.SourceIndex == kSourceNone) {
        ShowMessage(host, Msg::NothingSelected);
        host.EndDialog(1);
        return false;
    }
    // A plan that cannot be written as it stands is refused before the
    // questions: nothing the user answers could make it fit.
    if (const PlanCheck c = CheckPlanCylinders(st_); c != PlanCheck::Fits) {
        ShowOutcome(host, PlanOutcome(c));
        return true;
    }
    // Nor could it make the zonaris fit a medium measured too small; the
    // medium is measured again once it is open, as it may have changed.
    if (MediumShortfall(st_) > 0) {
        ShowOutcome(host, PlanOutcome(PlanCheck::PastEnd, !IsDriveSource(s_.SourceIndex)));
        return true;
    }
    if (CheckGeometry(s_) != GeometryCheck::Usable) {
        ShowMessage(host, Msg::GeometryUnusable);
        return true;
    }
    if (!AskAll(host, DataLossQuestions(s_, DataLossRisk::MediumWrite))) return true;
    // The whole run with the medium to itself: no other program's lock, and
    // a drive's volumes locked and dismounted.
    ClaimOutcome claim;
    if (const std::string path = SourceTargetPath(s_, svc_); !path.empty()) {
        claim = ClaimTarget(svc_.storage, path, ClaimRequest{ClaimMode::Write});
        if (claim.refused) {
            ShowMessageText(host, Msg::TargetRefused, claim.text);
            return true;
        }
    }
    // The medium is open for this run only, and closed when it ends.
    Volume volume;
    std::string refusal;
    if (!OpenInitTarget(volume, s_, svc_, &refusal)) {
        if (refusal.empty()) ShowSourceOpenFailure(host, s_, volume.FailureCause);
        else ShowRefusal(host, s_.SourcePath + ": " + refusal);
        host.EndDialog(1);
        return false;
    }
    if (const PlanCheck c = CheckPlanFitsTarget(volume, s_, st_); c != PlanCheck::Fits) {
        volume.Close();
        ShowOutcome(host, PlanOutcome(c, !IsDriveSource(s_.SourceIndex)));
        return true;
    }
    host.SetWaitCursor();
    const InitWriteReport r = WriteLayout(volume, s_, st_);
    ShowOutcome(host, InitOutcome(s_, r));
    return true;
}

}  // namespace zxft
