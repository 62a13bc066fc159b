// zxft erase, guess, plan and init.
#include <iostream>
#include <span>

#include "cli/Cli.h"
#include "cli/Json.h"
#include "cli/OpenFailure.h"
#include "cli/PlanFile.h"
#include "cli/Selection.h"
#include "common/Letters.h"
#include "drives/DriveList.h"
#include "drives/Geometry.h"
#include "drives/ImageOpen.h"
#include "init/LayoutPlan.h"
#include "init/LayoutWriter.h"
#include "init/PlanTable.h"
#include "zonari/CompactErase.h"
#include "zonari/Erase.h"
#include "zonari/GuessGeometry.h"
#include "zonari/VolumeOpen.h"

namespace zxft::cli {

namespace {

// The dangerous-write questions, as the desktop program asks them.
bool ConfirmDataLoss(Context& ctx) {
    return ConfirmAll(ctx, DataLossQuestions(ctx.state, DataLossRisk::MediumWrite));
}

// The default plan for the geometry, zonari A at --data-at when it is given.
InitState DefaultPlan(const Context& ctx) {
    const AppState& s = ctx.state;
    InitState st = MakeInitState(s.Heads, s.SectorsPerTrack, s.Cylinders, s.ImageFormat);
    PlanLayout(st);
    if (ctx.args.dataAt) SetDataAtCylinder(st, *ctx.args.dataAt);
    return st;
}

// A RAW image too large for the 8 heads x 32 sectors per track it would be
// proposed was given a geometry that fits the 16-bit cylinders: the plan is
// made for that one, and the user is told which it is.
void NoteFittedProposal(const Context& ctx, const TargetInfo& info) {
    const AppState& s = ctx.state;
    if (ctx.args.chs || info.headerFormat) return;
    // What would have been proposed: 8 x 32 for an image, 32 x 32 for a
    // drive of this size.
    const uint32_t heads = info.isDrive ? 32 : kRawProposedHeads;
    const uint32_t track = info.isDrive ? 32 : kRawProposedSectorsPerTrack;
    const uint32_t plain = s.SectorCount / (heads * track);
    if (plain <= kMaxCylinders) return;
    const DiskGeometry g = FitProposal(s.SectorCount, {plain, heads, track});
    if (g.Heads != s.Heads || g.SectorsPerTrack != s.SectorsPerTrack || g.Cylinders != s.Cylinders ||
        g.Heads == heads)
        return;
    Note(std::to_string(heads) + " heads x " + std::to_string(track) + " sectors per track would need " +
         std::to_string(plain) +
         " cylinders, more than 65535: planned for " + std::to_string(g.Cylinders) + "/" +
         std::to_string(g.Heads) + "/" + std::to_string(g.SectorsPerTrack) + " (" +
         std::to_string(g.Heads) + " heads x " + std::to_string(g.SectorsPerTrack) +
         " sectors per track, as IDE translation gives; --chs C/H/S chooses another)");
}

void PrintGeometry(const AppState& s) {
    std::cout << "Geometry: " << s.Cylinders << '/' << s.Heads << '/' << s.SectorsPerTrack << '\n';
}

void PrintGuessJson(const AppState& s, const GuessResult& r, const std::string& status) {
    std::cout << "{\"guessed\":" << (r.found ? "true" : "false")
              << ",\"product\":" << (r.found ? r.product : 0) << ",\"status\":" << JsonString(status)
              << ",\"cylinders\":" << s.Cylinders << ",\"heads\":" << s.Heads
              << ",\"sectorsPerTrack\":" << s.SectorsPerTrack << "}" << std::endl;
}

void PrintPlanJson(const InitState& st) {
    std::cout << "{\"zonaris\":[";
    for (int i = 0; i < kZonariCount; ++i) {
        std::cout << (i ? "," : "") << "\n  {\"letter\":\"" << ZonariLetter(i)
                  << "\",\"cylinders\":" << st.ZonariPlan[i].PlanCylinders
                  << ",\"entrySectors\":" << static_cast<int>(st.ZonariPlan[i].EntrySectors)
                  << ",\"sizeSectors\":" << RowSizeSectors(st, i)
                  << ",\"line\":" << JsonString(FormatPlanLine(st, i)) << "}";
    }
    // The figures as numbers of KB, from the texts the dialog shows, so
    // that the rounding of a shortfall is the same in both.
    auto kb = [](const std::string& text) { return std::stoll(text); };
    std::cout << "\n],\"capacityKB\":" << kb(CapacityText(st))
              << ",\"placeKB\":" << kb(PlaceText(st))
              << ",\"totalSizesKB\":" << kb(TotalSizesText(st))
              << ",\"freeKB\":" << kb(FreeText(st)) << "}" << std::endl;
}

}  // namespace

int CmdErase(Context& ctx) {
    std::vector<SelectionItem> picks;
    if (!OpenVolumePicks(ctx, picks, true)) return ctx.targetFailure;
    AppState& s = ctx.state;
    if (!ConfirmDataLoss(ctx)) return kExitFailed;

    int erased = 0;
    for (std::size_t i = 0; i < picks.size(); ++i) {
        const SelectionItem pick = picks[i];
        const EraseStep step = ctx.args.compact ? CompactErase(ctx.volume, GeometryOf(s), pick)
                                                : EraseCatalogueFile(ctx.volume, GeometryOf(s), pick);
        if (step.outcome == EraseOutcome::Erased) ++erased;
        // The files behind a compacted one moved down a slot.
        if (step.outcome == EraseOutcome::Erased && ctx.args.compact)
            FollowCompaction(std::span(picks).subspan(i + 1), pick);
        Show(EraseStepOutcome(s, step, pick));
        if (!EraseGoesOn(step)) break;
    }
    std::cout << ErasedStatusText(erased) << std::endl;
    return erased == static_cast<int>(picks.size()) ? kExitOk : kExitFailed;
}

int CmdGuess(Context& ctx) {
    if (!OpenVolumeTarget(ctx, ctx.args.operands[0], false, false)) return ctx.targetFailure;
    AppState& s = ctx.state;
    const GuessResult r = FindCylinderProduct(ctx.volume);
    const bool json = ctx.args.json;
    Outcome o = GuessOutcome(s, r);
    if (!r.found) {
        // The browser shows "Not guessed." before it tells of the failed
        // read; both front ends say the same.
        if (json) {
            PrintGuessJson(s, r, *o.status);
        } else {
            std::cout << *o.status << '\n';
            PrintGeometry(s);
        }
        o.status.reset();
        std::cout.flush();
        return Show(o);
    }
    // The geometry as the main window shows it when the browser ends: the
    // cylinders follow from the sector count under the new product.
    const bool applied = ApplyCylinderProduct(s, r.product);
    if (applied) {
        if (auto c = CylindersForCount(s.SectorCount, s.Heads, s.SectorsPerTrack)) s.Cylinders = *c;
    }
    if (json) {
        PrintGuessJson(s, r, *o.status);
    } else {
        std::cout << *o.status << '\n';
        PrintGeometry(s);
    }
    std::cout.flush();
    // The browser leaves the geometry as it was; a script must not take
    // that for the guess.
    if (!applied)
        return Failed(std::to_string(r.product) +
                      " sectors per cylinder fit, but not as 17 or 32 sectors per track: the "
                      "geometry was not changed (give --chs C/H/S whose heads x sectors per "
                      "track make " + std::to_string(r.product) + ")");
    return kExitOk;
}

int CmdPlan(Context& ctx) {
    const CommandLine& a = ctx.args;
    AppState& s = ctx.state;
    if (!a.operands.empty()) {
        TargetInfo info;
        if (!OpenTarget(ctx, a.operands[0], &info)) return ctx.targetFailure;
        NoteFittedProposal(ctx, info);
    } else {
        // Without a TARGET the geometry is all there is to plan for.
        if (!a.chs) return Usage("plan without a TARGET needs --chs C/H/S");
        SetGeometry(s, *a.chs);
        if (CheckGeometry(s) != GeometryCheck::Usable) return Report(Msg::GeometryUnusable);
        if (a.format) s.ImageFormat = *a.format;
    }
    InitState st = DefaultPlan(ctx);
    if (a.table && a.json) return Usage("--table and --json exclude each other");
    if (a.table) {
        std::cout << FormatPlanTable(st);
        return kExitOk;
    }
    if (a.json) {
        PrintPlanJson(st);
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
    AppState& s = ctx.state;
    // The plan's rows first: a FIFO's writer is waited for with no lock held.
    const auto& file = ctx.args.planFile;
    std::string planText;
    if (file && !ReadPlanFile(ctx.services->storage, *file, planText)) return kExitFailed;
    // The whole run with the medium to itself, from the plan to the last sector.
    TargetInfo info;
    if (!OpenTarget(ctx, ctx.args.operands[0], &info, ClaimMode::Write)) return ctx.targetFailure;
    if (CheckGeometry(s) != GeometryCheck::Usable) return Report(Msg::GeometryUnusable);
    NoteFittedProposal(ctx, info);
    InitState st = DefaultPlan(ctx);
    if (file) {
        std::string error;
        if (!ParsePlanTable(planText, st, error)) return Failed(*file + ": " + error);
    }
    if (const PlanCheck c = CheckPlanCylinders(st); c != PlanCheck::Fits) return Show(PlanOutcome(c));
    if (!ConfirmDataLoss(ctx)) return kExitFailed;
    std::string refusal;
    if (!OpenInitTarget(ctx.volume, s, *ctx.services, &refusal)) {
        if (!refusal.empty()) return ReportRefusal(s.SourcePath, refusal);
        // The box says nothing of the file: the line names it and why.
        return VolumeOpenFailed(s.SourcePath, OpenMode::ReadWrite, ctx.volume.FailureCause);
    }
    uint64_t holds = 0;
    if (const PlanCheck c = CheckPlanFitsTarget(ctx.volume, s, st, ctx.args.grow, &holds);
        c != PlanCheck::Fits) {
        ctx.volume.Close();
        const bool drive = IsDriveSource(s.SourceIndex);
        ReportText(CommandPrefix(), "the zonaris reach up to sector " + std::to_string(PlanEndSector(st)) +
                               ", the " + (drive ? "drive" : "image") + " holds " +
                               std::to_string(holds) + " sectors" +
                               (drive ? "" : " (--grow lets the image file grow)"));
        return Show(PlanOutcome(c, !drive));
    }
    const InitWriteReport r = WriteLayout(ctx.volume, s, st);

    std::cout << "Zonari table: sectors 0 and 2\n";
    for (int i = 0; i < kZonariCount; ++i) {
        const LayoutEntry e = PlanEntry(st, i);
        std::cout << ZonariLetter(i) << ": cylinder " << e.StartCylinder << ", sector "
                  << e.FirstSector << ", " << static_cast<int>(e.CatSectors) << " CAT sectors, "
                  << e.SizeSectors << " sectors\n";
    }
    std::cout << "Sectors written: " << r.sectorsWritten << " of " << LayoutSectorWrites(st)
              << '\n';
    return Show(InitOutcome(s, r));
}

}  // namespace zxft::cli
