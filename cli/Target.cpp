// Opening a TARGET as the desktop program would: a drive as the drive list
// selects it, an image as "Open Image file" opens it, with the same core
// steps, so that both show the same geometry, count and medium.
#include "cli/Cli.h"
#include "cli/ImageNames.h"
#include "cli/OpenFailure.h"
#include "cli/Options.h"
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
    if (std::string cause; !ReadDriveSectorZero(s, svc, drive, &cause)) {
        OpenFailed(DriveDevicePath(s, svc, drive), OpenMode::Read, cause);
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
            if (ctx.compressed && !ctx.compressed->readFailure.empty())
                FailedWith("cannot read " + path + ": " + ctx.compressed->readFailure,
                           Msg::FileOpenFailed);
            else if (!measured.readCause.empty())
                FailedWith("cannot read " + path + ": " + measured.readCause, Msg::FileOpenFailed);
            else
                OpenFailed(path, OpenMode::Read, measured.openCause, Msg::FileOpenFailed);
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
    // The disk the system runs from is never written, --force or not: a
    // slip of one letter in a device name must not wipe it.
    if (mode == ClaimMode::Write) {
        if (const std::string why = SystemDiskReason(path); !why.empty()) {
            ctx.targetFailure = Failed(path + " holds the running system (" + why +
                                       "): it is never written, not even with --force");
            return false;
        }
    }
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
    ClaimRequest req{mode, ctx.args.wait, sharedDevice};
    ClaimOutcome c = ClaimTarget(storage, path, req);
    if (c.refused) {
        ctx.targetFailure = ReportText(CommandPrefix(), c.text);
        return false;
    }
    if (c.claim) ctx.claims.push_back(std::move(c.claim));
    // Whatever a run that claims for writing and then succeeds did, it
    // changed path.
    if (mode == ClaimMode::Write) NoteChangeMade();
    return true;
}

bool OpenTarget(Context& ctx, const std::string& target, TargetInfo* info, ClaimMode mode) {
    ctx.targetFailure = kExitFailed;
    if (target.empty()) {
        ctx.targetFailure = Usage("a TARGET must be given");
        return false;
    }

    const std::optional<Chs>& chs = ctx.args.chs;
    if (chs && CheckGeometry(chs->cylinders, chs->heads, chs->sectorsPerTrack) !=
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
    const bool forced = ctx.args.force;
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
    const std::optional<int32_t>& format = ctx.args.format;
    if (format && !shown.isDrive) {
        if (const auto header = shown.headerFormat; header && *header != *format) {
            Failed("--format " + std::string(FormatWord(*format)) + " contradicts the " +
                   FormatName(*header) + " header of " + target);
            return false;
        }
    }
    if (format) s.ImageFormat = *format;
    if (chs) SetGeometry(s, *chs);
    return true;
}

void SetGeometry(AppState& s, const Chs& chs) {
    s.Cylinders = chs.cylinders;
    s.Heads = chs.heads;
    s.SectorsPerTrack = chs.sectorsPerTrack;
}

bool ApplyRange(Context& ctx, const std::string& source) {
    const std::optional<uint32_t>& start = ctx.args.start;
    const std::optional<uint32_t>& count = ctx.args.count;
    AppState& s = ctx.state;
    if (start) {
        // The start edit holds 32 bits of digits; the sign bit is part of it.
        s.StartSector = static_cast<int32_t>(*start);
        if (!count) {
            const uint32_t total = s.SectorCount;
            if (*start > total) {
                Usage("option --start " + std::to_string(*start) + " lies past the end of " +
                      source + " (" + std::to_string(total) + " sectors)");
                return false;
            }
            s.SectorCount = total - *start;
        }
    }
    if (count) s.SectorCount = *count;
    return true;
}

}  // namespace zxft::cli
