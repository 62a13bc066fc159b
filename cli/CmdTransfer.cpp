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
#include "cli/Mounts.h"
#include "cli/Progress.h"
#include "cli/Terminal.h"
#include "drives/DriveDiscovery.h"
#include "drives/DrivePath.h"
#include "drives/Geometry.h"
#include "drives/Transfer.h"

namespace zxft::cli {

namespace {

namespace fs = std::filesystem;

// Sectors per system call: 1 MiB on each side; HDF256 packing halves the
// file's side, so it moves 2 MiB of device sectors per call.
TransferOptions BlockFor(int32_t format) {
    return TransferOptions{format == kFormatHdf256 ? 4096u : 2048u};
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

int Failed(const std::string& text) { return ReportText("zxft", text); }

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

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

// The save dialog's question before an existing file is replaced.
bool ConfirmReplace(Context& ctx, const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec) || ctx.args.Has("yes")) return true;
    if (!ctx.stdinIsTerminal) {
        Failed(path + " already exists (not replaced: use --yes)");
        return false;
    }
    std::cerr << "zxft: " << path << " already exists. Replace it? [y/N] " << std::flush;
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
        uint64_t size = 0;
        if (!st || !st->Size(size)) {
            Report(Msg::AccessDeniedError);
            return false;
        }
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

// A transfer refused before it moved anything: exit 1 with the reason.
std::optional<int> RefusedBeforeStart(const TransferResult& r) {
    if (r.end == TransferEnd::GeometryUnusable) return Report(Msg::GeometryUnusable);
    if (r.end == TransferEnd::DoesNotFit) return ReportText("Error", DoesNotFitText(r));
    return std::nullopt;
}

// The exit status of a transfer that ran, with a line on stderr whenever not
// everything asked for was moved.
int Conclude(const TransferResult& r, Msg targetFailed, bool sourceEndIsNatural) {
    if (r.targetShort) return Report(targetFailed);
    switch (r.end) {
        case TransferEnd::Stopped:
            return Failed("interrupted after " + std::to_string(r.sectors) + " of " +
                          std::to_string(r.requested) + " sectors");
        case TransferEnd::ReadFailed: return Report(Msg::TransferReadFailed);
        case TransferEnd::SourceEnded:
            if (sourceEndIsNatural) return kExitOk;
            return Failed("the source ended after " + std::to_string(r.sectors) + " of " +
                          std::to_string(r.requested) + " sectors");
        default: return kExitOk;
    }
}

}  // namespace

int CmdRead(Context& ctx) {
    const auto& p = ctx.args.positional;
    if (p.size() != 2) return Usage("read takes DRIVE IMAGE");
    if (int rc; !CheckOptions(ctx, rc)) return rc;
    if (SameFile(p[0], p[1])) return Failed("the drive and the image are the same file");
    TransferServices ts(*ctx.services);
    if (!OpenDrive(ctx, ts, p[0], ClaimMode::Read)) return ctx.targetFailure;
    if (!ConfirmReplace(ctx, p[1])) return kExitFailed;
    if (!ClaimPath(ctx, p[1], ClaimMode::Write)) return ctx.targetFailure;

    InstallInterruptHandler();
    ProgressLine line(ctx.stderrIsTerminal, 512);
    TerminalFeedback fb(line);
    const TransferResult r =
        ReadDriveToImage(ctx.state, ts.services, p[1], fb, BlockFor(ctx.state.ImageFormat));
    line.Finish();
    if (auto rc = RefusedBeforeStart(r)) return *rc;
    if (r.end == TransferEnd::DriveOpenFailed) {
        Report(Msg::AccessDeniedError);
        return Report(Msg::SaveFileFailed);
    }
    if (r.end == TransferEnd::ImageCreateFailed) return Report(Msg::SaveFileFailed);
    std::cout << ReadEndText(r) << std::endl;
    return Conclude(r, Msg::SaveFileFailed, false);
}

int CmdWrite(Context& ctx) {
    const auto& p = ctx.args.positional;
    if (p.size() != 2) return Usage("write takes IMAGE DRIVE");
    if (int rc; !CheckOptions(ctx, rc)) return rc;
    const std::string& imagePath = p[0];
    if (SameFile(p[0], p[1])) return Failed("the image and the drive are the same file");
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
    if (!Confirm(ctx, Msg::AreYouSure)) return kExitFailed;
    if (IsProbablyPcDisk(s, s.SourceIndex) && !Confirm(ctx, Msg::ProbablyPcDisk))
        return kExitFailed;
    {
        auto image = ts.services.storage.Open(imagePath, OpenMode::Read);
        uint64_t size = 0;
        if (image && image->Size(size)) {
            if (format != kFormatRaw && size < 128)
                std::cerr << "zxft: " << imagePath
                          << " is shorter than its 128-byte header: it holds no sectors\n";
            else if (const uint64_t tail = ImageTailBytes(format, size))
                std::cerr << "zxft: the last " << tail << " bytes of " << imagePath
                          << " make no whole sector and are not written\n";
        }
    }

    InstallInterruptHandler();
    ProgressLine line(ctx.stderrIsTerminal, 512);
    TerminalFeedback fb(line);
    const TransferResult r =
        WriteImageToDrive(s, ts.services, imagePath, fb, BlockFor(s.ImageFormat));
    line.Finish();
    if (auto rc = RefusedBeforeStart(r)) return *rc;
    if (r.end == TransferEnd::DriveOpenFailed) {
        Report(Msg::AccessDeniedError);
        return Report(Msg::WriteToDriveFailed);
    }
    if (r.end == TransferEnd::ImageOpenFailed) return Report(Msg::WriteToDriveFailed);
    std::cout << WriteEndText(r) << std::endl;
    const int rc = Conclude(r, Msg::WriteToDriveFailed, false);
    if (rc != kExitOk || !ctx.args.Has("verify")) return rc;

    DropDeviceCache(device);
    ProgressLine verifyLine(ctx.stderrIsTerminal, 512);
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
    if (SameFile(p[0], p[1])) return Failed("the source and the target are the same file");
    if (!OpenTarget(ctx, p[0])) return ctx.targetFailure;
    ApplyFormatAndChs(ctx);
    ApplyRange(ctx);
    if (!ConfirmReplace(ctx, p[1])) return kExitFailed;
    if (!ClaimPath(ctx, p[1], ClaimMode::Write)) return ctx.targetFailure;
    {
        auto source = ctx.services->storage.Open(p[0], OpenMode::Read);
        uint64_t size = 0;
        if (source && source->Size(size) && ctx.state.ImageFormat != kFormatRaw && size < 128)
            std::cerr << "zxft: " << p[0] << " is shorter than its 128-byte header: it holds no sectors\n";
    }

    InstallInterruptHandler();
    ProgressLine line(ctx.stderrIsTerminal, 512);
    TerminalFeedback fb(line);
    const TransferResult r = ConvertImage(ctx.state, *ctx.services, p[1], fb,
                                          BlockFor(ctx.state.ImageFormat));
    line.Finish();
    if (auto rc = RefusedBeforeStart(r)) return *rc;
    if (r.end == TransferEnd::ImageOpenFailed) return Report(Msg::FileOpenError);
    if (r.end == TransferEnd::ImageCreateFailed) return Report(Msg::SaveFileFailed);
    std::cout << ConvertEndText(r) << std::endl;
    // A conversion ends where its source ends, also before the count.
    return Conclude(r, Msg::SaveFileFailed, true);
}

int CmdCreate(Context& ctx) {
    const auto& p = ctx.args.positional;
    if (p.size() != 1) return Usage("create takes IMAGE");
    if (!ctx.args.Option("chs")) return Usage("create needs --chs C/H/S");
    if (int rc; !CheckOptions(ctx, rc)) return rc;
    AppState& s = ctx.state;
    std::string lower = p[0];
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    s.ImageFormat = lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".hdf") == 0
                        ? kFormatHdf
                        : kFormatRaw;
    ApplyFormatAndChs(ctx);
    if (!ChsProductFits(s)) return Report(Msg::GeometryTooLarge);
    if (CheckGeometry(s) != GeometryCheck::Usable) return Report(Msg::GeometryUnusable);
    if (!ConfirmReplace(ctx, p[0])) return kExitFailed;
    if (!ClaimPath(ctx, p[0], ClaimMode::Write)) return ctx.targetFailure;

    InstallInterruptHandler();
    ProgressLine line(ctx.stderrIsTerminal, s.ImageFormat == kFormatHdf256 ? 256 : 512);
    TerminalFeedback fb(line);
    const TransferResult r =
        CreateBlankImage(s, *ctx.services, p[0], fb, BlockFor(s.ImageFormat));
    line.Finish();
    if (r.end == TransferEnd::GeometryTooLarge) return Report(Msg::GeometryTooLarge);
    if (r.end == TransferEnd::ImageCreateFailed) return Report(Msg::SaveFileFailed);
    std::cout << CreateEndText(r) << std::endl;
    return Conclude(r, Msg::SaveFileFailed, false);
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
