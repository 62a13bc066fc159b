// zxft read, write, convert, create and size: the desktop program's bulk
// transfers, in big blocks, with a progress line and Ctrl-C.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "cli/Cli.h"
#include "cli/Progress.h"
#include "common/CaseFold.h"
#include "common/FormatTraits.h"
#include "drives/DriveDiscovery.h"
#include "drives/DrivePath.h"
#include "drives/ImageLayout.h"
#include "drives/Geometry.h"
#include "drives/Transfer.h"
#include "platform/DeviceUse.h"
#include "platform/Terminal.h"

namespace zxft::cli {

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kTransferBlockBytes = 1u << 20;

// Sectors per system call: 1 MiB on the file's side; HDF256 packing halves
// it, so it moves 2 MiB of device sectors per call.
TransferOptions BlockFor(int32_t format) {
    return TransferOptions{kTransferBlockBytes / ImageTraits(format).SectorSize};
}

// A Ctrl-C ends the transfer between two blocks, as a right click does on
// the desktop; the progress line follows the sectors.
class TerminalFeedback : public TransferFeedback {
public:
    explicit TerminalFeedback(ProgressLine& line) : line_(line) {}
    bool TakeMessageStops() override { return InterruptRequested(); }
    bool StopWithoutMessages() override { return InterruptRequested(); }
    void Moved(uint64_t done, uint64_t total) override { line_.Update(done, total); }

private:
    ProgressLine& line_;
};

// A plain file (or a device the drive list does not know) standing in for
// drive 0: it is read and written from byte 0 as a whole disk.
class StandInProber : public DriveProber {
public:
    explicit StandInProber(DriveProber& inner) : inner_(inner) {}
    DriveAnswer Probe(int drive) override { return inner_.Probe(drive); }
    std::string DevicePath(int drive, const std::string& drivePath) override {
        if (drive == 0 && !path.empty()) return path;
        return inner_.DevicePath(drive, drivePath);
    }
    std::string path;

private:
    DriveProber& inner_;
};

// The seams of one transfer command: the platform's, with a stand-in drive.
struct TransferServices {
    explicit TransferServices(Services& platform)
        : prober(platform.drives), services{platform.storage, prober} {}
    StandInProber prober;
    Services services;
};


// Options checked before anything is opened, so that a typo is a usage error.
bool CheckOptions(Context& ctx, int& rc) {
    rc = kExitUsage;
    int32_t format;
    if (auto f = ctx.args.Option("format"); f && !ParseFormat(*f, format)) {
        Usage("--format takes raw, hdf or hdf256");
        return false;
    }
    uint32_t c, h, s;
    if (auto chs = ctx.args.Option("chs"); chs && !ParseChs(*chs, c, h, s)) {
        Usage("--chs takes C/H/S");
        return false;
    }
    for (const char* name : {"start", "count"}) {
        uint64_t v;
        if (auto o = ctx.args.Option(name); o && (!ParseNumber(*o, v) || v > 0xFFFFFFFFu)) {
            Usage(std::string("--") + name + " takes a sector number below 4294967296");
            return false;
        }
    }
    rc = kExitOk;
    return true;
}

void ApplyFormatAndChs(Context& ctx) {
    if (auto f = ctx.args.Option("format")) ParseFormat(*f, ctx.state.ImageFormat);
    if (auto chs = ctx.args.Option("chs"))
        ParseChs(*chs, ctx.state.Cylinders, ctx.state.Heads, ctx.state.SectorsPerTrack);
}

void ApplyRange(Context& ctx) {
    uint64_t v = 0;
    if (auto o = ctx.args.Option("start"); o && ParseNumber(*o, v))
        ctx.state.StartSector = static_cast<int32_t>(static_cast<uint32_t>(v));
    if (auto o = ctx.args.Option("count"); o && ParseNumber(*o, v))
        ctx.state.SectorCount = static_cast<uint32_t>(v);
}

// The save dialog's question before an existing file is replaced.
bool ConfirmReplace(Context& ctx, const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec) || ctx.args.Has("yes")) return true;
    if (!ctx.stdinIsTerminal) {
        Failed(path + " already exists (not replaced: use --yes)");
        return false;
    }
    std::cerr << CommandPrefix() << ": " << path << " already exists. Replace it? [y/N] " << std::flush;
    std::string answer;
    if (!std::getline(std::cin, answer)) return false;
    return answer == "y" || answer == "Y" || answer == "yes";
}

// Opens DRIVE as the drive list would; a file stands in for a whole drive.
bool OpenDrive(Context& ctx, TransferServices& ts, const std::string& drive, ClaimMode mode) {
    if (!OpenTarget(ctx, drive, nullptr, mode)) return false;
    // A file comes back opened as an image: its format and geometry stay as
    // the desktop would show them; its range is the whole file from byte 0.
    AppState& s = ctx.state;
    if (!IsDriveSource(s.SourceIndex)) {
        auto st = ts.services.storage.Open(drive, OpenMode::Read);
        const IoResult sized = st ? st->Size() : IoResult::Refused(0, "");
        if (!sized.Ok()) {
            Report(Msg::AccessDeniedError);
            return false;
        }
        const uint64_t size = sized.bytes;
        ts.prober.path = drive;
        s.SourceIndex = 0;
        s.DriveByteLengths[0] = size;
        s.DriveSectorCounts[0] = static_cast<uint32_t>(std::min<uint64_t>(size / 512, 0xFFFFFFFFu));
        s.SectorCount = s.DriveSectorCounts[0];
        s.StartSector = 0;
        s.SourcePath.clear();
    }
    ApplyFormatAndChs(ctx);
    ApplyRange(ctx);
    // A slot without a drive (a card reader without a card) has nothing to
    // read or write: refused before any file is made.
    if (IsDriveSource(s.SourceIndex) && !SlotHasDrive(s, s.SourceIndex)) {
        ctx.targetFailure = Failed(drive + ": " + MessageFor(Msg::NoDriveInSlot).text);
        return false;
    }
    return true;
}

// A transfer's target that is its source under another name is refused
// before any question about replacing it.
bool Distinct(Context& ctx, const std::string& source, const std::string& target) {
    if (!SameFile(ctx.services->storage, source, target)) return true;
    Report(Msg::SameSourceAndTarget);
    Failed(source + " and " + target + " are one file");
    return false;
}

}  // namespace

int CmdRead(Context& ctx) {
    const auto& p = ctx.args.positional;
    if (p.size() != 2) return Usage("read takes DRIVE IMAGE");
    if (int rc; !CheckOptions(ctx, rc)) return rc;
    if (!Distinct(ctx, p[0], p[1])) return kExitFailed;
    TransferServices ts(*ctx.services);
    if (!OpenDrive(ctx, ts, p[0], ClaimMode::Read)) return ctx.targetFailure;
    if (!ConfirmReplace(ctx, p[1])) return kExitFailed;
    if (!ClaimPath(ctx, p[1], ClaimMode::Write)) return ctx.targetFailure;

    InstallInterruptHandler();
    ProgressLine line(ctx.showProgress, 512);
    TerminalFeedback fb(line);
    const TransferResult r =
        ReadDriveToImage(ctx.state, ts.services, p[1], fb, BlockFor(ctx.state.ImageFormat));
    line.Finish();
    return Show(TransferOutcome(TransferKind::Read, r, p[0], p[1]));
}

int CmdWrite(Context& ctx) {
    const auto& p = ctx.args.positional;
    if (p.size() != 2) return Usage("write takes IMAGE DRIVE");
    if (int rc; !CheckOptions(ctx, rc)) return rc;
    const std::string& imagePath = p[0];
    if (!Distinct(ctx, p[0], p[1])) return kExitFailed;
    ctx.takesForce = true;
    // The format is the image's, as the radio buttons show it once the image
    // is opened; the drive then gives the range.
    if (!OpenTarget(ctx, imagePath)) return ctx.targetFailure;
    ApplyFormatAndChs(ctx);
    const int32_t format = ctx.state.ImageFormat;
    TransferServices ts(*ctx.services);
    // The drive is claimed for writing: no other program's lock, and no
    // mounted filesystem or other holder unless --force.
    if (!OpenDrive(ctx, ts, p[1], ClaimMode::Write)) return ctx.targetFailure;
    AppState& s = ctx.state;
    s.ImageFormat = format;
    // The source of a write is the image: without --count all of it is
    // written, and a drive too small for it is refused, not filled.
    if (!ctx.args.Option("count")) s.SectorCount = 0xFFFFFFFFu;

    const std::string device = DriveDevicePath(s, ts.services, s.SourceIndex);
    if (!ConfirmAll(ctx, DataLossQuestions(s, DataLossRisk::MediumWrite))) return kExitFailed;
    {
        auto image = ts.services.storage.Open(imagePath, OpenMode::Read);
        ImageLayout layout;
        // An image that cannot be read now is not written from later.
        if (!image || !ReadImageLayout(*image, format, layout).Ok()) return Report(Msg::WriteToDriveFailed);
        if (!layout.Usable()) return ReportRefusal(imagePath, DataStartRefusal(layout));
        {
            const uint64_t size = layout.FileSize;
            if (const uint32_t header = ImageTraits(format).HeaderLength; header && size < header)
                std::cerr << CommandPrefix() << ": " << imagePath
                          << " is shorter than its 128-byte header: it holds no sectors\n";
            else if (const uint64_t tail = layout.TailBytes())
                std::cerr << CommandPrefix() << ": the last " << tail << " bytes of " << imagePath
                          << " make no whole sector and are not written\n";
        }
    }

    InstallInterruptHandler();
    ProgressLine line(ctx.showProgress, 512);
    TerminalFeedback fb(line);
    const TransferResult r =
        WriteImageToDrive(s, ts.services, imagePath, fb, BlockFor(s.ImageFormat));
    line.Finish();
    const int rc = Show(TransferOutcome(TransferKind::Write, r, imagePath, p[1]));
    if (rc != kExitOk || !ctx.args.Has("verify")) return rc;

    DropDeviceCache(device);
    ProgressLine verifyLine(ctx.showProgress, 512);
    TerminalFeedback verifyFb(verifyLine);
    const VerifyResult v = VerifyImageOnDrive(s, ts.services, imagePath, r.sectors, verifyFb,
                                              BlockFor(s.ImageFormat));
    verifyLine.Finish();
    if (v.ok) {
        std::cout << "Verified " << v.sectorsVerified << " sectors." << std::endl;
        return kExitOk;
    }
    if (InterruptRequested())
        return Failed("verify interrupted after " + std::to_string(v.sectorsVerified) + " sectors");
    if (v.readFailed)
        return Failed("verify could not read back sector " +
                      std::to_string(StartByteOffset(s) / 512 + v.sectorsVerified));
    return Failed("verify: sector " + std::to_string(v.firstDifferentSector) +
                  " of the drive differs from the image");
}

int CmdConvert(Context& ctx) {
    const auto& p = ctx.args.positional;
    if (p.size() != 2) return Usage("convert takes SOURCE TARGET");
    if (int rc; !CheckOptions(ctx, rc)) return rc;
    if (!Distinct(ctx, p[0], p[1])) return kExitFailed;
    if (!OpenTarget(ctx, p[0])) return ctx.targetFailure;
    ApplyFormatAndChs(ctx);
    ApplyRange(ctx);
    if (!ConfirmReplace(ctx, p[1])) return kExitFailed;
    if (!ClaimPath(ctx, p[1], ClaimMode::Write)) return ctx.targetFailure;
    {
        auto source = ctx.services->storage.Open(p[0], OpenMode::Read);
        const IoResult size = source ? source->Size() : IoResult::Refused(0, "");
        const uint32_t header = ImageTraits(ctx.state.ImageFormat).HeaderLength;
        if (size.Ok() && header && size.bytes < header)
            std::cerr << CommandPrefix() << ": " << p[0] << " is shorter than its 128-byte header: it holds no sectors\n";
    }

    InstallInterruptHandler();
    ProgressLine line(ctx.showProgress, 512);
    TerminalFeedback fb(line);
    const TransferResult r = ConvertImage(ctx.state, *ctx.services, p[1], fb,
                                          BlockFor(ctx.state.ImageFormat));
    line.Finish();
    // A conversion ends where its source ends, also before the count.
    return Show(TransferOutcome(TransferKind::Convert, r, p[0], p[1]));
}

int CmdCreate(Context& ctx) {
    const auto& p = ctx.args.positional;
    if (p.size() != 1) return Usage("create takes IMAGE");
    if (!ctx.args.Option("chs")) return Usage("create needs --chs C/H/S");
    if (int rc; !CheckOptions(ctx, rc)) return rc;
    AppState& s = ctx.state;
    const std::string lower = AsciiLower(p[0]);
    s.ImageFormat = lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".hdf") == 0
                        ? kFormatHdf
                        : kFormatRaw;
    ApplyFormatAndChs(ctx);
    if (!ChsProductFits(s)) return Report(Msg::GeometryTooLarge);
    if (CheckGeometry(s) != GeometryCheck::Usable) return Report(Msg::GeometryUnusable);
    if (!ConfirmReplace(ctx, p[0])) return kExitFailed;
    if (!ClaimPath(ctx, p[0], ClaimMode::Write)) return ctx.targetFailure;

    InstallInterruptHandler();
    ProgressLine line(ctx.stderrIsTerminal, ImageTraits(s.ImageFormat).SectorSize);
    TerminalFeedback fb(line);
    const TransferResult r =
        CreateBlankImage(s, *ctx.services, p[0], fb, BlockFor(s.ImageFormat));
    line.Finish();
    return Show(TransferOutcome(TransferKind::Create, r, {}, p[0]));
}

int CmdSize(Context& ctx) {
    if (!ctx.args.positional.empty()) return Usage("size takes no arguments");
    auto chs = ctx.args.Option("chs");
    if (!chs) return Usage("size needs --chs C/H/S");
    AppState& s = ctx.state;
    if (!ParseChs(*chs, s.Cylinders, s.Heads, s.SectorsPerTrack)) return Usage("--chs takes C/H/S");
    s.SectorCount = SizeFromChs(s);
    std::cout << "Sec. count set: " << s.SectorCount << std::endl;
    // The count field wraps as the desktop's does; a script must not take
    // the wrapped number for the size of the geometry.
    if (!ChsProductFits(s))
        return Failed(std::to_string(ChsProduct(s)) +
                      " sectors do not fit the 32-bit count: it wrapped");
    return kExitOk;
}

}  // namespace zxft::cli
