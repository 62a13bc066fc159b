// Opening a TARGET as the desktop program would: a drive as the drive list
// selects it, an image as "Open Image file" opens it, with the same core
// steps, so that both show the same geometry, count and medium.
#include <cstring>

#include "cli/Cli.h"
#include "cli/ImageNames.h"
#include "cli/OpenFailure.h"
#include "drives/DriveDiscovery.h"
#include "drives/DrivePath.h"
#include "drives/Geometry.h"
#include "drives/ImageOpen.h"
#include "drives/Recognition.h"
#include "drives/TargetClaims.h"
#include "platform/CompressedStorage.h"
#include "platform/DeviceUse.h"

namespace zxft::cli {

namespace {

// The options that adjust what opening showed, checked before anything is
// opened so that a malformed one changes nothing.
struct Overrides {
    std::optional<int32_t> format;
    std::optional<uint32_t> cylinders, heads, sectorsPerTrack;
    std::optional<uint32_t> start, count;
};

bool ParseOverrides(const Args& args, Overrides& o, std::string& error) {
    if (auto f = args.Option("format")) {
        int32_t v = 0;
        if (!ParseFormat(*f, v)) {
            error = "--format takes raw, hdf or hdf256";
            return false;
        }
        o.format = v;
    }
    if (auto chs = args.Option("chs")) {
        uint32_t c = 0, h = 0, s = 0;
        if (!ParseChs(*chs, c, h, s)) {
            error = "--chs takes C/H/S";
            return false;
        }
        o.cylinders = c;
        o.heads = h;
        o.sectorsPerTrack = s;
    }
    for (const char* name : {"start", "count"}) {
        auto text = args.Option(name);
        if (!text) continue;
        uint64_t v = 0;
        if (!ParseNumber(*text, v) || v > 0xFFFFFFFFu) {
            error = std::string("--") + name + " takes a number of sectors below 4294967296";
            return false;
        }
        (std::strcmp(name, "start") == 0 ? o.start : o.count) = static_cast<uint32_t>(v);
    }
    return true;
}

// The medium line as the command line prints it: a blank line is empty.
std::string MediumText(const std::string& line) { return line == " " ? std::string() : line; }

bool SelectDriveTarget(Context& ctx, int drive, const std::string& name, FormatRadios& radios,
                       TargetInfo& info) {
    AppState& s = ctx.state;
    Services& svc = *ctx.services;
    ProbeDrive(s, svc, drive, name);
    info.isDrive = true;
    info.source = "Drive " + name + " selected";
    info.description = s.DriveDescriptions[drive];
    std::string medium = " ";
    BeginDriveSelection(s, drive);
    if (!ReadDriveSectorZero(s, svc, drive)) {
        OpenFailed(DriveDevicePath(s, svc, drive), OpenMode::Read);
        return false;
    }
    const Recognition r = RecogniseDriveMedium(s.SectorBuffer);
    if (r.mediumText) medium = *r.mediumText;
    r.ApplyGeometry(s);
    r.radios.Apply(radios);
    s.ImageFormat = FormatFromRadios(radios, s.ImageFormat);
    info.medium = MediumText(medium);
    return true;
}

bool OpenImageTarget(Context& ctx, const std::string& path, FormatRadios& radios,
                     TargetInfo& info) {
    AppState& s = ctx.state;
    StorageProvider& storage = ctx.services->storage;
    // The radio buttons a user would leave for this file: RAW as the
    // program starts, or the kind its RS-IDE header names.
    s.ImageFormat = FormatFromRadios(radios, s.ImageFormat);
    ImageStart measured;
    if (ctx.compressed) ctx.compressed->readFailure.clear();
    if (!OpenImageFile(s, storage, path, &measured)) {
        if (measured.layout.Usable()) {
            Report(Msg::FileOpenFailed);
            if (ctx.compressed && !ctx.compressed->readFailure.empty())
                Failed("cannot read " + path + ": " + ctx.compressed->readFailure);
            else
                OpenFailed(path, OpenMode::Read);
        } else {
            ReportRefusal(path, DataStartRefusal(measured.layout));
        }
        return false;
    }
    if (measured.kindFromHeader) {
        RadiosShowing(measured.kind).Apply(radios);
        info.headerFormat = measured.kind;
    }
    s.ImageFormat = FormatFromRadios(radios, s.ImageFormat);
    info.isDrive = false;
    info.source = "File selected";
    const Recognition r = RecogniseImageMedium(s.SectorBuffer, measured.dataStart, s.ImageFormat);
    info.medium = MediumText(r.mediumText.value_or(" "));
    r.radios.Apply(radios);
    s.ImageFormat = FormatFromRadios(radios, s.ImageFormat);
    return true;
}

// A compressed image read from is read through once, through every check
// of its codec, before anything is taken from it: a damaged one is refused
// whole, not found out after part of it was written onto a drive, and a
// listing of its first sectors does not pass for a sound image.
bool ProvenWhole(Context& ctx, const std::string& path) {
    if (!ctx.compressed) return true;
    const IoResult proof = ctx.compressed->Prove(path);
    if (proof.Ok()) return true;
    Report(Msg::FileOpenFailed);
    Failed("cannot read " + path + ": " + CauseOf(proof));
    return false;
}

}  // namespace

bool ClaimPath(Context& ctx, const std::string& path, ClaimMode mode, bool sharedDevice) {
    StorageProvider& storage = ctx.services->storage;
    if (mode == ClaimMode::Write && !sharedDevice &&
        storage.KindOf(path) == TargetKind::BlockDevice) {
        // The exclusive open sees a filesystem mounted on the disk itself;
        // the mount table also names one on a partition or a device over it.
        const auto points = MountsOnDevice(path);
        if (!points.empty()) {
            ctx.targetFailure = ReportText(
                CommandPrefix(), path + " has a mounted filesystem on " + points.front() +
                            (ctx.takesForce ? " (unmount it, or use --force)"
                                            : " (unmount it first). Nothing was written."));
            return false;
        }
    }
    ClaimRequest req{mode, ctx.args.Has("wait"), sharedDevice};
    ClaimOutcome c = ClaimTarget(storage, path, req);
    if (c.refused) {
        ctx.targetFailure = ReportText(CommandPrefix(), c.text);
        return false;
    }
    if (c.claim) ctx.claims.push_back(std::move(c.claim));
    return true;
}

bool OpenTarget(Context& ctx, const std::string& target, TargetInfo* info, ClaimMode mode) {
    ctx.targetFailure = kExitFailed;
    Overrides o;
    std::string error;
    if (!ParseOverrides(ctx.args, o, error)) {
        ctx.targetFailure = Usage(error);
        return false;
    }
    if (target.empty()) {
        ctx.targetFailure = Usage("a TARGET must be given");
        return false;
    }

    if (o.cylinders && CheckGeometry(*o.cylinders, *o.heads, *o.sectorsPerTrack) !=
                           GeometryCheck::Usable) {
        ctx.targetFailure = Report(Msg::GeometryUnusable);
        return false;
    }

    AppState& s = ctx.state;
    TargetInfo local;
    TargetInfo& shown = info ? *info : local;
    // The desktop program starts with "RAW" on.
    FormatRadios radios;
    radios.raw = true;
    std::string name;
    const bool forced = ctx.takesForce && ctx.args.Has("force");
    if (const std::optional<int> drive = ctx.services->drives.DriveNamed(target, name)) {
        if (*drive < 0) return false;
        if (!ClaimPath(ctx, DriveDevicePath(s, *ctx.services, *drive), mode, forced))
            return false;
        if (!SelectDriveTarget(ctx, *drive, name, radios, shown)) return false;
    } else {
        if (!ClaimPath(ctx, target, mode, forced)) return false;
        if (!OpenImageTarget(ctx, target, radios, shown)) return false;
        if (mode == ClaimMode::Read && !ProvenWhole(ctx, target)) return false;
    }

    // An image's header says what it is; a --format that says otherwise
    // would read its header as data, or data as a header.
    if (o.format && !shown.isDrive) {
        if (const auto header = shown.headerFormat; header && *header != *o.format) {
            Failed("--format " + std::string(ctx.args.Option("format").value_or("")) +
                   " contradicts the " + FormatName(*header) + " header of " + target);
            return false;
        }
    }
    if (o.format) s.ImageFormat = *o.format;
    if (o.cylinders) {
        s.Cylinders = *o.cylinders;
        s.Heads = *o.heads;
        s.SectorsPerTrack = *o.sectorsPerTrack;
    }
    // The start edit holds 32 bits of digits; the sign bit is part of it.
    if (o.start) s.StartSector = static_cast<int32_t>(*o.start);
    if (o.count) s.SectorCount = *o.count;
    return true;
}

}  // namespace zxft::cli
