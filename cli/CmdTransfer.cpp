// zxft read, write, convert, create and size: the desktop program's bulk
// transfers, in big blocks, with a progress line and Ctrl-C.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "cli/Cli.h"
#include "common/Utf8Path.h"
#include "platform/CompressedStorage.h"
#include "cli/ImageNames.h"
#include "cli/Progress.h"
#include "cli/StandardStreams.h"
#include "common/CaseFold.h"
#include "common/FormatTraits.h"
#include "drives/DriveDiscovery.h"
#include "drives/DrivePath.h"
#include "drives/ImageLayout.h"
#include "drives/Geometry.h"
#include "drives/Rescue.h"
#include "drives/Transfer.h"
#include "cli/Json.h"
#include "zonari/LostFiles.h"
#include "platform/DeviceUse.h"
#include "platform/Terminal.h"
#include "zonari/UsedSectors.h"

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


// The format of an image about to be made: --format; else the header of the
// file it replaces; else its name; else what opening the source showed.
// False (after the message) when the file it replaces could not be read.
bool NewImageFormat(Context& ctx, const std::string& path, int32_t& format) {
    if (ctx.args.format) {
        format = *ctx.args.format;
        return true;
    }
    // Standard output has no header to read nor a name to say: RAW, as dd's.
    if (IsStreamPath(path)) {
        format = kFormatRaw;
        return true;
    }
    std::string failure;
    if (auto header = FormatFromHeader(ctx.services->storage, path, &failure)) {
        format = *header;
        return true;
    }
    if (!failure.empty()) {
        Failed("cannot read " + path + ": " + failure);
        return false;
    }
    format = FormatFromName(path).value_or(format);
    return true;
}

// What convert makes of a source of this format: RAW becomes HDF, HDF and
// HDF256 become RAW.
int32_t ConvertedFormat(int32_t source) { return source == kFormatRaw ? kFormatHdf : kFormatRaw; }

// The save dialog's question before an existing file is replaced.
bool ConfirmReplace(Context& ctx, const std::string& path) {
    std::error_code ec;
    if (IsStreamPath(path) || !fs::exists(PathFromUtf8(path), ec) || ctx.args.yes) return true;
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
bool OpenDrive(Context& ctx, TransferServices& ts, const std::string& drive, ClaimMode mode,
               TargetInfo* info = nullptr) {
    if (!OpenTarget(ctx, drive, info, mode)) return false;
    // A file comes back opened as an image: its format and geometry stay as
    // the desktop would show them; its range is the whole file from byte 0.
    AppState& s = ctx.state;
    if (!IsDriveSource(s.SourceIndex)) {
        auto st = ts.services.storage.Open(drive, OpenMode::Read);
        const IoResult sized = st ? st->Size() : IoResult::Refused(0, "");
        if (!sized.Ok()) {
            Report(Msg::AccessDeniedError);
            if (st) Failed(CannotText("read the length of", drive, CauseOf(sized)));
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
    if (!ApplyRange(ctx, drive)) {
        ctx.targetFailure = kExitUsage;
        return false;
    }
    // A slot without a drive (a card reader without a card) has nothing to
    // read or write: refused before any file is made.
    if (IsDriveSource(s.SourceIndex) && !SlotHasDrive(s, s.SourceIndex)) {
        ctx.targetFailure = Failed(drive + ": " + MessageFor(Msg::NoDriveInSlot).text);
        return false;
    }
    return true;
}

// --used: the used sectors of the current source, or the refusal (told,
// nothing written) when it is no sound volume.
std::optional<VolumeUse> UsedOfSource(Context& ctx, Services& services, const TargetInfo& opened) {
    if (!ctx.args.used) return VolumeUse{};
    VolumeUse used = UsedSectorsOfSource(ctx.state, services, &opened.medium);
    if (used.refusal) {
        Failed("--used needs a Zonari DoS volume: " + *used.refusal);
        return std::nullopt;
    }
    return used;
}

TransferOptions WithUsed(TransferOptions opt, const Context& ctx, const VolumeUse& used) {
    if (ctx.args.used) {
        opt.only = &used.ranges;
        opt.phases = &used.writePhases;
    }
    return opt;
}

// A transfer's target that is its source under another name is refused
// before any question about replacing it.
bool Distinct(Context& ctx, const std::string& source, const std::string& target) {
    if (!SameFile(ctx.services->storage, source, target)) return true;
    Report(Msg::SameSourceAndTarget);
    Failed(source + " and " + target + " are one file");
    return false;
}

int RunConvert(Context& ctx, const std::string& source, const std::string& target);

// An IMAGE of "-" is standard output (output) or input: under --compress
// its path gets the suffix the compressing layer reads. A terminal is
// refused, as binary data would only garble it; --compress without "-" is a
// usage error, as a file's name says its compression. False after the message.
bool StreamOperand(Context& ctx, std::string& path, bool output) {
    if (path != "-") {
        if (!ctx.args.compress) return true;
        ctx.targetFailure = Usage("--compress is for - (standard " +
                                  std::string(output ? "output" : "input") +
                                  "); a file's name says its compression (" + path + *ctx.args.compress +
                                  ")");
        return false;
    }
    if (output ? StdoutIsTerminal() : ctx.stdinIsTerminal) {
        ctx.targetFailure =
            Failed(output ? "refusing to write a disk image to a terminal (redirect standard output: > card.img, or | gzip > card.img.gz)"
                          : "refusing to read a disk image from a terminal (redirect standard input: < card.img)");
        return false;
    }
    if (ctx.args.compress) path += *ctx.args.compress;
    return true;
}

// While the image goes to standard output, what the command says goes to
// stderr, so that the image stays the only thing on stdout.
class TextToStderr {
public:
    explicit TextToStderr(bool active) : kept_(active ? std::cout.rdbuf(std::cerr.rdbuf()) : nullptr) {}
    ~TextToStderr() {
        if (kept_) std::cout.rdbuf(kept_);
    }
    TextToStderr(const TextToStderr&) = delete;
    TextToStderr& operator=(const TextToStderr&) = delete;

private:
    std::streambuf* kept_;
};

// The length of the image a transfer into standard output makes, for a
// compressed stream's head (which cannot be patched there afterwards).
void ExpectStreamLength(Context& ctx, const std::string& target, int32_t format) {
    if (!IsStreamPath(target) || !ctx.compressed) return;
    const FormatTraits& t = ImageTraits(format);
    ctx.compressed->expectedLength = t.HeaderLength + uint64_t{ctx.state.SectorCount} * t.StoredSectorSize;
}

// A compressed image writes its end as it closes, inside the transfer: a
// failure there makes the copy as incomplete as a short write would.
void NoteCompressedClose(Context& ctx, TransferResult& r) {
    if (!ctx.compressed || ctx.compressed->closeFailure.empty()) return;
    // The copy ran, so it ends short; one that did not run has its own end.
    if (r.Ran()) r.end = TransferEnd::TargetShort;
    if (r.cause.empty()) r.cause = ctx.compressed->closeFailure;
}

// Whether two paths spell one name, also where neither file exists yet.
bool OneName(const std::string& a, const std::string& b) {
    std::error_code ea, eb;
    const fs::path fullA = fs::weakly_canonical(fs::absolute(PathFromUtf8(a), ea), ea);
    const fs::path fullB = fs::weakly_canonical(fs::absolute(PathFromUtf8(b), eb), eb);
    return !ea && !eb && fullA == fullB;
}

void PrintRescueJson(const RescueResult& r, const std::vector<LostItem>& lost) {
    std::cout << "{\"sectors\":" << r.transfer.sectors << ",\"badSectors\":" << r.BadSectors()
              << ",\"resumed\":" << (r.resumed ? "true" : "false") << ",\"bad\":[";
    for (std::size_t i = 0; i < r.bad.size(); ++i)
        std::cout << (i ? "," : "") << "{\"first\":" << r.bad[i].first << ",\"count\":" << r.bad[i].count << "}";
    std::cout << "],\"lost\":[";
    for (std::size_t i = 0; i < lost.size(); ++i) std::cout << (i ? "," : "") << JsonString(LostLine(lost[i]));
    std::cout << "]}" << std::endl;
}

// read --rescue: past bad sectors, with the map.
// used: with --used, the sectors the volume uses, the only ones read; the
// others stay zeros in the image and untried in the map.
int RunRescue(Context& ctx, TransferServices& ts, const std::string& source, const std::string& image,
              const VolumeUse& used) {
    const std::string& map = *ctx.args.rescueMap;
    if (!CompressionSuffix(image).empty())
        return Failed(image + ": a rescue writes its image in place, so it cannot be compressed");
    // A map over the card itself (a loop device's backing file) is told as
    // such, not as a lock that the card's own claim holds.
    if (!Distinct(ctx, source, map)) return kExitFailed;
    // The map is put in place over whatever has its name: given the image's
    // name (before either exists, so by the name), it would replace the image.
    if (OneName(image, map) || SameFile(ctx.services->storage, image, map))
        return Failed("the map " + map + " and the image " + image +
                      " are one file: the map needs a file of its own");
    if (!ClaimPath(ctx, map, ClaimMode::Write)) return ctx.targetFailure;
    InstallInterruptHandler();
    ProgressLine line(ctx.showProgress, 512, ctx.columns);
    TerminalFeedback fb(line);
    RescueOptions opt;
    opt.mapPath = map;
    opt.retries = ctx.args.retries.value_or(0);
    opt.blockSectors = BlockFor(ctx.state.ImageFormat).blockSectors;
    if (ctx.args.used) opt.ranges = used.ranges;
    const RescueResult r = RescueDriveToImage(ctx.state, ts.services, image, fb, opt);
    line.Finish();
    const std::vector<LostItem> lost =
        LostFilesOfImage(ctx.state, *ctx.services, image, ctx.state.StartSector, r.bad);
    const Outcome o = RescueOutcome(r, lost, source, image, map);
    if (ctx.args.json && r.mapProblem == RescueMapProblem::None && r.transfer.Ran()) {
        PrintRescueJson(r, lost);
        return o.failed ? kExitFailed : kExitOk;
    }
    return Show(o);
}

}  // namespace

int CmdRead(Context& ctx) {
    const std::string& source = ctx.args.operands[0];
    std::string image = ctx.args.operands[1];
    // A rescue rewrites its image in place, sector by sector and pass by
    // pass: no stream and no compression.
    if (ctx.args.rescueMap && (ctx.args.compress || IsStreamPath(image)))
        return Usage("--rescue writes its image in place: it cannot be standard output or --compress");
    if (!StreamOperand(ctx, image, true)) return ctx.targetFailure;
    if (!Distinct(ctx, source, image)) return kExitFailed;
    // --format is the new image's: the source is opened as it is.
    const std::optional<int32_t> format = std::exchange(ctx.args.format, std::nullopt);
    TransferServices ts(*ctx.services);
    TargetInfo info;
    if (!OpenDrive(ctx, ts, source, ClaimMode::Read, &info)) return ctx.targetFailure;
    if (info.headerFormat) {
        // An image with a header is no copy of a disk: its sectors start
        // behind the header. It is converted, as convert does, into RAW.
        if (format && *format != kFormatRaw)
            return Failed(source + " is an " + FormatName(*info.headerFormat) +
                          " image: read converts it into RAW (convert makes images of images)");
        return RunConvert(ctx, source, image);
    }
    ctx.args.format = format;
    // A rescue resumed from its map goes on in the image it made.
    const bool resuming = ctx.args.rescueMap && fs::exists(*ctx.args.rescueMap);
    const auto used = UsedOfSource(ctx, ts.services, info);
    if (!used) return kExitFailed;
    if (!resuming && !ConfirmReplace(ctx, image)) return kExitFailed;
    if (!ClaimPath(ctx, image, ClaimMode::Write)) return ctx.targetFailure;
    if (!NewImageFormat(ctx, image, ctx.state.ImageFormat)) return kExitFailed;
    if (ctx.args.rescueMap) return RunRescue(ctx, ts, source, image, *used);

    const TextToStderr text(IsStreamPath(image));
    ExpectStreamLength(ctx, image, ctx.state.ImageFormat);
    InstallInterruptHandler();
    ProgressLine line(ctx.showProgress, 512, ctx.columns);
    TerminalFeedback fb(line);
    TransferResult r = ReadDriveToImage(ctx.state, ts.services, image, fb,
                                        WithUsed(BlockFor(ctx.state.ImageFormat), ctx, *used));
    line.Finish();
    NoteCompressedClose(ctx, r);
    return Show(TransferOutcome(TransferKind::Read, r, source, image));
}

namespace {

// write --verify: the sectors just written read back from the drive and
// compared with the image, after the transfer has told its end.
int VerifyWritten(Context& ctx, TransferServices& ts, const std::string& imagePath,
                  const std::string& device, uint64_t sectorsWritten, const TransferOptions& opt) {
    AppState& s = ctx.state;
    DropDeviceCache(device);
    ProgressLine verifyLine(ctx.showProgress, 512, ctx.columns);
    TerminalFeedback verifyFb(verifyLine);
    const VerifyResult v =
        VerifyImageOnDrive(s, ts.services, imagePath, sectorsWritten, verifyFb, opt);
    verifyLine.Finish();
    if (v.ok) {
        std::cout << "Verified " << v.sectorsVerified << " sectors." << std::endl;
        return kExitOk;
    }
    if (InterruptRequested())
        return Failed("verify interrupted after " + std::to_string(v.sectorsVerified) + " sectors");
    if (v.readFailed)
        return Failed("verify could not read back sector " +
                      std::to_string(v.failedSector) + " of " +
                      (v.failedPath.empty() ? device : v.failedPath) +
                      (v.cause.empty() ? "" : ": " + v.cause));
    return Failed("verify: sector " + std::to_string(v.firstDifferentSector) +
                  " of the drive differs from the image");
}

// The bytes a drive (or a file standing in for one) holds; nothing, after
// the message, when they cannot be learned.
std::optional<uint64_t> DriveLength(Context& ctx, const std::string& drive) {
    std::string name;
    std::string path = drive;
    if (const std::optional<int> d = ctx.services->drives.DriveNamed(drive, name); d && *d >= 0)
        path = DriveDevicePath(ctx.state, *ctx.services, *d);
    auto st = ctx.services->storage.Open(path, OpenMode::Read);
    const IoResult sized = st ? st->Size() : IoResult::Refused(0, st.Cause());
    if (sized.Ok()) return sized.bytes;
    ctx.targetFailure = Failed(CannotText("read the length of", drive, CauseOf(sized)));
    return std::nullopt;
}

// An image on standard input is read whole before the drive is touched,
// never more than the drive could take (its bytes and the longest header
// an HDF image can have; for a compressed one what such an image could
// grow to as it is compressed): an input without end (/dev/zero, yes)
// stops there. False after the message.
bool ReadImageFromStdin(Context& ctx, const std::string& drive) {
    const std::optional<uint64_t> length = DriveLength(ctx, drive);
    if (!length) return false;
    uint64_t limit = *length + 65536;
    if (ctx.args.compress) limit += *length / 16;
    switch (ctx.streams->ReadInput(limit)) {
        case InputRead::Whole: return true;
        case InputRead::Failed:
            ctx.targetFailure = Failed("cannot read standard input: " + ctx.streams->InputCause());
            return false;
        case InputRead::TooLong: break;
    }
    ctx.targetFailure = Failed("the image on standard input is longer than " + drive + " can take (" +
                               std::to_string(*length) + " bytes): nothing was written");
    return false;
}

}  // namespace

int CmdWrite(Context& ctx) {
    std::string imagePath = ctx.args.operands[0];
    const std::string& drive = ctx.args.operands[1];
    if (!StreamOperand(ctx, imagePath, false)) return ctx.targetFailure;
    if (!Distinct(ctx, imagePath, drive)) return kExitFailed;
    if (IsStreamPath(imagePath) && ctx.streams && !ReadImageFromStdin(ctx, drive))
        return ctx.targetFailure;
    // The format is the image's, as the radio buttons show it once the image
    // is opened; the drive then gives the range.
    TargetInfo opened;
    if (!OpenTarget(ctx, imagePath, &opened)) return ctx.targetFailure;
    const int32_t format = ctx.state.ImageFormat;
    TransferServices ts(*ctx.services);
    // The image's own volume tells which of its sectors are used.
    const auto used = UsedOfSource(ctx, ts.services, opened);
    if (!used) return kExitFailed;
    // The drive is claimed for writing: no other program's lock, and no
    // mounted filesystem or other holder unless --force.
    TargetInfo target;
    if (!OpenDrive(ctx, ts, drive, ClaimMode::Write, &target)) return ctx.targetFailure;
    // Raw sectors over an image's header would leave an image that no
    // longer says where its sectors are.
    if (target.headerFormat)
        return Failed(drive + " is an " + std::string(FormatName(*target.headerFormat)) +
                      " image, not a drive: write puts raw sectors over its header "
                      "(convert makes images of images)");
    AppState& s = ctx.state;
    s.ImageFormat = format;
    // The source of a write is the image: without --count all of it is
    // written, and a drive too small for it is refused, not filled.
    if (!ctx.args.count) s.SectorCount = 0xFFFFFFFFu;

    const std::string device = DriveDevicePath(s, ts.services, s.SourceIndex);
    if (!ConfirmAll(ctx, DataLossQuestions(s, DataLossRisk::MediumWrite))) return kExitFailed;
    {
        auto image = ts.services.storage.Open(imagePath, OpenMode::Read);
        ImageLayout layout;
        // An image that cannot be read now is not written from later.
        if (!image) return Report(Msg::WriteToDriveFailed);
        if (const IoResult read = ReadImageLayout(*image, format, layout); !read.Ok()) {
            Report(Msg::WriteToDriveFailed);
            return Failed(CannotText("read", imagePath, CauseOf(read)));
        }
        if (!layout.Usable()) return ReportRefusal(imagePath, DataStartRefusal(layout));
        {
            const uint64_t size = layout.FileSize;
            if (const uint32_t header = ImageTraits(format).HeaderLength; header && size < header)
                Note(imagePath + " is shorter than its 128-byte header: it holds no sectors");
            else if (const uint64_t tail = layout.TailBytes())
                Note("the last " + std::to_string(tail) + " bytes of " + imagePath +
                     " make no whole sector and are not written");
        }
    }

    InstallInterruptHandler();
    ProgressLine line(ctx.showProgress, 512, ctx.columns);
    TerminalFeedback fb(line);
    const TransferOptions opt = WithUsed(BlockFor(s.ImageFormat), ctx, *used);
    TransferResult r = WriteImageToDrive(s, ts.services, imagePath, fb, opt);
    line.Finish();
    NoteCompressedClose(ctx, r);
    const int rc = Show(TransferOutcome(TransferKind::Write, r, imagePath, drive));
    if (rc != kExitOk || !ctx.args.verify) return rc;
    // Only the used sectors were written: those of the whole range are compared.
    return VerifyWritten(ctx, ts, imagePath, device, r.usedOnly ? r.span : r.sectors, opt);
}

namespace {

// convert SOURCE TARGET, also for read when its source is an image.
int RunConvert(Context& ctx, const std::string& source, const std::string& target) {
    if (!Distinct(ctx, source, target)) return kExitFailed;
    TargetInfo opened;
    if (!OpenTarget(ctx, source, &opened)) return ctx.targetFailure;
    if (!ApplyRange(ctx, source)) return kExitUsage;
    const auto used = UsedOfSource(ctx, *ctx.services, opened);
    if (!used) return kExitFailed;
    const int32_t makes = ConvertedFormat(ctx.state.ImageFormat);
    if (const auto named = FormatFromName(target); named && *named != makes)
        return Failed(source + " is " + FormatName(ctx.state.ImageFormat) + " and converts to " +
                      FormatName(makes) + ", but the name " + target + " says " + FormatName(*named));
    if (!ConfirmReplace(ctx, target)) return kExitFailed;
    if (!ClaimPath(ctx, target, ClaimMode::Write)) return ctx.targetFailure;
    {
        auto file = ctx.services->storage.Open(source, OpenMode::Read);
        const IoResult size = file ? file->Size() : IoResult::Refused(0, "");
        const uint32_t header = ImageTraits(ctx.state.ImageFormat).HeaderLength;
        if (size.Ok() && header && size.bytes < header)
            Note(source + " is shorter than its 128-byte header: it holds no sectors");
    }

    const TextToStderr text(IsStreamPath(target));
    ExpectStreamLength(ctx, target, makes);
    InstallInterruptHandler();
    ProgressLine line(ctx.showProgress, 512, ctx.columns);
    TerminalFeedback fb(line);
    TransferResult r = ConvertImage(ctx.state, *ctx.services, target, fb,
                                    WithUsed(BlockFor(ctx.state.ImageFormat), ctx, *used));
    line.Finish();
    NoteCompressedClose(ctx, r);
    // A conversion ends where its source ends, also before the count.
    return Show(TransferOutcome(TransferKind::Convert, r, source, target));
}

}  // namespace

int CmdConvert(Context& ctx) {
    std::string target = ctx.args.operands[1];
    if (!StreamOperand(ctx, target, true)) return ctx.targetFailure;
    return RunConvert(ctx, ctx.args.operands[0], target);
}

int CmdCreate(Context& ctx) {
    const std::string& image = ctx.args.operands[0];
    AppState& s = ctx.state;
    s.ImageFormat = ctx.args.format.value_or(FormatFromName(image).value_or(kFormatRaw));
    SetGeometry(s, *ctx.args.chs);  // required by create's table
    if (!ChsProductFits(s)) return Report(Msg::GeometryTooLarge);
    if (CheckGeometry(s) != GeometryCheck::Usable) return Report(Msg::GeometryUnusable);
    if (!ConfirmReplace(ctx, image)) return kExitFailed;
    if (!ClaimPath(ctx, image, ClaimMode::Write)) return ctx.targetFailure;

    InstallInterruptHandler();
    ProgressLine line(ctx.showProgress, ImageTraits(s.ImageFormat).SectorSize, ctx.columns);
    TerminalFeedback fb(line);
    TransferResult r =
        CreateBlankImage(s, *ctx.services, image, fb, BlockFor(s.ImageFormat));
    line.Finish();
    NoteCompressedClose(ctx, r);
    return Show(TransferOutcome(TransferKind::Create, r, {}, image));
}

int CmdSize(Context& ctx) {
    AppState& s = ctx.state;
    SetGeometry(s, *ctx.args.chs);  // required by size's table
    // A field too wide for a header still gives a count (told below when it
    // wraps); a 0 field gives no disk.
    if (CheckGeometry(s) == GeometryCheck::ZeroField) return Report(Msg::GeometryUnusable);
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
