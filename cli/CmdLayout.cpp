// zxft erase, guess, plan and init.
#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/Cli.h"
#include "cli/Selection.h"
#include "common/Letters.h"
#include "drives/DriveList.h"
#include "drives/Geometry.h"
#include "init/LayoutPlan.h"
#include "init/LayoutWriter.h"
#include "init/PlanTable.h"
#include "zonari/Erase.h"
#include "zonari/GuessGeometry.h"
#include "zonari/VolumeOpen.h"

namespace zxft::cli {

namespace {

// The dangerous-write questions, as the desktop program asks them.
bool ConfirmDataLoss(Context& ctx) {
    if (!Confirm(ctx, Msg::AreYouSure)) return false;
    if (IsProbablyPcDisk(ctx.state, ctx.state.SourceIndex) && !Confirm(ctx, Msg::ProbablyPcDisk))
        return false;
    return true;
}

// --data-at N: the cylinder zonari A begins at, 1 to 255.
bool DataAtOption(Context& ctx, InitState& st, int& exitCode) {
    const auto v = ctx.args.Option("data-at");
    if (!v) return true;
    uint64_t n = 0;
    if (!ParseNumber(*v, n) || n < 1 || n > 255) {
        exitCode = Usage("--data-at takes a cylinder from 1 to 255");
        return false;
    }
    SetDataAtCylinder(st, n);
    return true;
}

InitState DefaultPlan(const AppState& s) {
    InitState st = MakeInitState(s.Heads, s.SectorsPerTrack, s.Cylinders, s.ImageFormat);
    PlanLayout(st);
    return st;
}

void PrintGeometry(const AppState& s) {
    std::cout << "Geometry: " << s.Cylinders << '/' << s.Heads << '/' << s.SectorsPerTrack << '\n';
}

}  // namespace

int CmdErase(Context& ctx) {
    std::vector<SelectionItem> picks;
    if (!OpenVolumePicks(ctx, "erase", picks, true)) return ctx.targetFailure;
    AppState& s = ctx.state;
    if (!ConfirmDataLoss(ctx)) return kExitFailed;

    int erased = 0;
    for (const SelectionItem& pick : picks) {
        const EraseStep step = EraseCatalogueFile(s, pick);
        switch (step.outcome) {
            case EraseOutcome::Erased: ++erased; break;
            case EraseOutcome::NotLast: Report(Msg::NotLastFile, step.name); break;
            case EraseOutcome::ReadFailed: Report(Msg::VolumeReadFailed); break;
            case EraseOutcome::WriteFailed: Report(Msg::VolumeWriteFailed); break;
            case EraseOutcome::NotInCatalogue:
                ReportText("zxft", std::string("slot ") + std::to_string(pick.slot) + " of zonari " +
                                       ZonariLetter(pick.zonari) + " holds no file");
                break;
        }
        // A medium that failed once is written no more in this command.
        if (step.outcome == EraseOutcome::ReadFailed || step.outcome == EraseOutcome::WriteFailed)
            break;
    }
    std::cout << ErasedStatusText(erased) << std::endl;
    return erased == static_cast<int>(picks.size()) ? kExitOk : kExitFailed;
}

int CmdGuess(Context& ctx) {
    const auto& pos = ctx.args.positional;
    if (pos.size() != 1) return Usage("guess needs one TARGET");
    if (!OpenVolumeTarget(ctx, pos[0], false)) return ctx.targetFailure;
    AppState& s = ctx.state;
    const GuessResult r = FindCylinderProduct(s);
    if (!r.found) {
        // The browser shows "Not guessed." before it tells of the failed
        // read; both front ends say the same.
        std::cout << kNotGuessedText << '\n';
        PrintGeometry(s);
        std::cout.flush();
        if (r.readFailed) return Report(Msg::VolumeReadFailed);
        return kExitFailed;
    }
    std::cout << GuessedStatusText(r.product) << '\n';
    // The geometry as the main window shows it when the browser ends: the
    // cylinders follow from the sector count under the new product.
    if (ApplyCylinderProduct(s, r.product)) {
        if (auto c = CylindersForCount(s.SectorCount, s.Heads, s.SectorsPerTrack)) s.Cylinders = *c;
    }
    PrintGeometry(s);
    return kExitOk;
}

int CmdPlan(Context& ctx) {
    const auto& pos = ctx.args.positional;
    if (pos.size() > 1) return Usage("plan takes at most one TARGET");
    AppState& s = ctx.state;
    if (pos.size() == 1) {
        if (!OpenTarget(ctx, pos[0])) return ctx.targetFailure;
    } else {
        const auto chs = ctx.args.Option("chs");
        if (!chs) return Usage("plan without a TARGET needs --chs C/H/S");
        if (!ParseChs(*chs, s.Cylinders, s.Heads, s.SectorsPerTrack))
            return Usage("--chs takes C/H/S");
        if (CheckGeometry(s) != GeometryCheck::Usable) return Report(Msg::GeometryUnusable);
        if (auto f = ctx.args.Option("format"); f && !ParseFormat(*f, s.ImageFormat))
            return Usage("--format takes raw, hdf or hdf256");
    }
    InitState st = DefaultPlan(s);
    int rc = kExitOk;
    if (!DataAtOption(ctx, st, rc)) return rc;
    if (ctx.args.Has("table")) {
        std::cout << FormatPlanTable(st);
        return kExitOk;
    }
    for (int i = 0; i < kZonariCount; ++i) std::cout << FormatPlanLine(st, i) << '\n';
    std::cout << "Total disk capacity: " << CapacityText(st) << '\n'
              << "Place for Zonaris: " << PlaceText(st) << '\n'
              << "Total sizes, KB: " << TotalSizesText(st) << '\n'
              << "Free: " << FreeText(st) << '\n';
    return kExitOk;
}

int CmdInit(Context& ctx) {
    const auto& pos = ctx.args.positional;
    if (pos.size() != 1) return Usage("init needs one TARGET");
    AppState& s = ctx.state;
    // The whole run with the medium to itself, from the plan to the last sector.
    if (!OpenTarget(ctx, pos[0], nullptr, ClaimMode::Write)) return ctx.targetFailure;
    if (CheckGeometry(s) != GeometryCheck::Usable) return Report(Msg::GeometryUnusable);
    InitState st = DefaultPlan(s);
    int rc = kExitOk;
    if (!DataAtOption(ctx, st, rc)) return rc;
    if (const auto file = ctx.args.Option("plan")) {
        std::ifstream in(*file, std::ios::binary);
        if (!in) return ReportText("zxft", "cannot read the plan " + *file);
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        if (!ParsePlanTable(text.str(), st, error)) return ReportText("zxft", *file + ": " + error);
    }
    if (CheckPlanCylinders(st) != PlanCheck::Fits) return Report(Msg::PlanCylinderOverflow);
    if (!ConfirmDataLoss(ctx)) return kExitFailed;
    if (!OpenInitTarget(s, *ctx.services)) return Report(Msg::AccessDeniedWarning);
    uint64_t holds = 0;
    if (CheckPlanFitsTarget(s, st, ctx.args.Has("grow"), &holds) != PlanCheck::Fits) {
        s.Volume.VolumeHandle.reset();
        const bool drive = IsDriveSource(s.SourceIndex);
        ReportText("zxft", "the zonaris reach up to sector " + std::to_string(PlanEndSector(st)) +
                               ", the " + (drive ? "drive" : "image") + " holds " +
                               std::to_string(holds) + " sectors" +
                               (drive ? "" : " (--grow lets the image file grow)"));
        return Report(drive ? Msg::PlanPastEnd : Msg::PlanPastImageEnd);
    }
    const InitWriteReport r = WriteLayout(s, st);

    std::cout << "Zonari table: sectors 0 and 2\n";
    for (int i = 0; i < kZonariCount; ++i) {
        const LayoutEntry e = PlanEntry(st, i);
        std::cout << ZonariLetter(i) << ": cylinder " << e.StartCylinder << ", sector "
                  << e.FirstSector << ", " << static_cast<int>(e.CatSectors) << " CAT sectors, "
                  << e.SizeSectors << " sectors\n";
    }
    std::cout << "Sectors written: " << r.sectorsWritten << " of " << LayoutSectorWrites(st)
              << '\n';
    if (!r.Complete())
        return ReportText(MessageFor(Msg::InitWriteFailed).caption, InitFailureText(r));
    std::cout << MessageFor(Msg::InitWritten).text << std::endl;
    return kExitOk;
}

}  // namespace zxft::cli
