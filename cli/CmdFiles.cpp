// export and import: the browser's "Save sel." and "PC > Zon." for scripts.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>

#include "cli/BufferStorage.h"
#include "cli/Cli.h"
#include "cli/ImportReport.h"
#include "cli/ImportSources.h"
#include "cli/Selection.h"
#include "cli/StandardStreams.h"
#include "common/Letters.h"
#include "common/Utf8Path.h"
#include "platform/Terminal.h"
#include "zonari/Export.h"
#include "zonari/Import.h"
#include "zonari/Tzx.h"
#include "zonari/TzxWrite.h"
#include "zonari/VolumeOpen.h"

namespace zxft::cli {

namespace {

// A name from a file or the medium as a line may show it: ZX control codes
// print as '?', trailing spaces go.
std::string ShownName(const std::string& name) {
    std::string out = name;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b >= 0x7F) c = '?';
    }
    return out;
}

// What a stored file was, in the words of a tape header.
std::string KindWord(ImportKind kind, uint8_t type) {
    switch (kind) {
        case ImportKind::Scr: return "screen";
        case ImportKind::Sna:
        case ImportKind::Z80: return "snapshot";
        case ImportKind::Bin: return "bytes";
        default: break;
    }
    switch (type) {
        case 0: return "program";
        case 1: return "number array";
        case 2: return "character array";
        default: return "bytes";
    }
}

// The folder of -C, made with its parents when it is not there.
bool MakeFolder(StorageProvider& storage, const std::string& folder) {
    if (folder.empty()) return true;
    const IoResult made = storage.MakeFolders(folder);
    if (made.Ok()) return true;
    Failed("cannot create the folder " + folder + ": " + CauseOf(made));
    return false;
}

// Reads standard input whole: the tape of import -.
// Reads standard input block by block, never more than limit bytes: a
// stream that does not end (/dev/zero, yes) is stopped there.
enum class StdinRead { Whole, Failed, TooLong };
StdinRead ReadStandardInput(std::vector<uint8_t>& bytes, uint64_t limit) {
    SetBinaryStdio();
    uint8_t block[65536];
    for (;;) {
        const std::size_t n = std::fread(block, 1, sizeof block, stdin);
        if (bytes.size() + n > limit) return StdinRead::TooLong;
        bytes.insert(bytes.end(), block, block + n);
        if (n < sizeof block) return std::ferror(stdin) ? StdinRead::Failed : StdinRead::Whole;
    }
}

// The longest tape a volume of these bytes could hold: its data, and the
// framing of one tape file per sector at most.
uint64_t LongestTapeFor(StorageProvider& storage, const std::string& volume) {
    auto file = storage.Open(volume, OpenMode::Read);
    const IoResult size = file ? file->Size() : IoResult::Refused(0, "");
    return LongestMemberFor(size.Ok() ? size.bytes : 0);
}

// A TAP, or with --tzx a TZX that names the volume and the zonaris its
// tape files come from.
TapeChoice ExportTapeChoice(Context& ctx, const std::vector<SelectionItem>& picks) {
    TapeChoice tape;
    if (!ctx.args.tzx) return tape;
    tape.format = TapeFormat::Tzx;
    const TapeSurvey survey = SurveyTapes(ctx.volume, GeometryOf(ctx.state), picks, kNoZonari);
    tape.description = TzxDescription(FileNameOf(ctx.state.SourcePath), survey.zonaris);
    return tape;
}

}  // namespace

int CmdExport(Context& ctx) {
    const bool toStdout = ctx.args.toStdout;
    if (toStdout && ctx.args.folder) return Usage("--stdout and -C exclude each other");
    if (ctx.args.tzx && ctx.args.bin) return Usage("--tzx and --bin exclude each other");
    std::vector<SelectionItem> picks;
    if (!OpenVolumePicks(ctx, picks, false)) return ctx.targetFailure;
    // A file named twice (R:Rocket and R:*) is one file to write: a second
    // copy would only find the first in its way.
    std::vector<SelectionItem> once;
    for (const SelectionItem& p : picks)
        if (std::none_of(once.begin(), once.end(), [&](const SelectionItem& q) {
                return q.slot == p.slot && q.zonari == p.zonari;
            }))
            once.push_back(p);
    picks = std::move(once);
    if (toStdout && picks.size() != 1)
        return Usage("--stdout takes exactly one file; the selection holds " +
                     std::to_string(picks.size()));
    AppState& s = ctx.state;

    const std::string folder = ctx.args.folder.value_or("");
    if (!toStdout && !MakeFolder(ctx.services->storage, folder)) return kExitFailed;
    const bool overwrite = ctx.args.overwrite;
    const AskReplace ask = [&](const std::string& path) {
        if (overwrite) return ReplaceAnswer::Replace;
        Failed(path + " already exists (not replaced: use --overwrite)");
        return ReplaceAnswer::Skip;
    };
    CapturingProvider capture(ctx.services->storage);
    StorageProvider& out = toStdout ? static_cast<StorageProvider&>(capture) : ctx.services->storage;
    // No catalogue is shown here: none is loaded again at the end.
    const ExportResult r = ExportPicks(ctx.volume, GeometryOf(s), out, picks, kNoZonari, folder,
                                       ctx.args.bin, ask, ExportTapeChoice(ctx, picks));
    if (!toStdout) NoteChangeMade();
    if (r.createFailed) {
        const int rc = Show(ExportCreateFailed(r));
        if (out.KindOf(r.failedPath) == TargetKind::Directory)
            Failed("cannot create " + r.failedPath + ": Is a directory");
        return rc;
    }
    Outcome o = ExportOutcome(s, r);
    if (toStdout) {
        // The file is the result on stdout; the status line would mix with it.
        o.status.reset();
        if (Show(o) != kExitOk) return kExitFailed;
        SetBinaryStdio();
        std::cout.flush();
        for (const auto& file : capture.created) {
            errno = 0;
            if (std::fwrite(file.bytes->data(), 1, file.bytes->size(), stdout) != file.bytes->size() ||
                std::fflush(stdout) != 0) {
                const std::string cause = errno ? std::strerror(errno) : "it was cut short";
                // Told once, here with its cause: the check at the end need not repeat it.
                std::clearerr(stdout);
                return Failed("cannot write standard output: " + cause);
            }
        }
        return kExitOk;
    }
    const int rc = Show(o);
    return r.kept.empty() ? rc : kExitFailed;
}

int CmdImport(Context& ctx) {
    const auto& pos = ctx.args.operands;
    AppState& s = ctx.state;
    if (const auto& p = ctx.args.hlPrefix) s.Names.HeaderlessPrefix = p->substr(0, 2);
    if (const auto& p = ctx.args.renamePrefix) s.Names.RenamePrefix = p->substr(0, 2);
    // "-" is a tape on standard input, and a FIFO named here a stream like
    // it: both are read before the volume is opened, so that nothing waits
    // for a writer with the volume locked.
    ImportStreams files(ctx.services->storage);
    if (std::count(pos.begin() + 1, pos.end(), std::string("-")) > 1)
        return Usage("standard input (-) can be given once");
    const uint64_t longest = LongestTapeFor(ctx.services->storage, pos[0]);
    if (std::find(pos.begin() + 1, pos.end(), std::string("-")) != pos.end()) {
        std::vector<uint8_t> tape;
        switch (ReadStandardInput(tape, longest)) {
            case StdinRead::Whole: break;
            case StdinRead::Failed: return Failed("cannot read the tape on standard input");
            case StdinRead::TooLong:
                Report(Msg::TooLongFile);
                return Failed("the tape on standard input is longer than " + pos[0] + " could hold");
        }
        files.AddStandardInput(std::move(tape));
    }
    ImportReport report(ctx.args.json, ctx.args.dryRun);
    int exit = kExitOk;
    std::vector<std::string> operands;
    for (std::size_t i = 1; i < pos.size(); ++i) {
        std::string why;
        if (pos[i] != "-" && ctx.services->storage.KindOf(pos[i]) == TargetKind::Fifo &&
            !files.IsStream(pos[i]) && !files.ReadFifo(pos[i], longest, pos[0], why)) {
            report.Passed(pos[i], why);
            exit = kExitFailed;
            continue;
        }
        operands.push_back(pos[i]);
    }
    // A rehearsal reads the volume only: its writes stay in memory.
    const bool dryRun = ctx.args.dryRun;
    if (!OpenVolumeTarget(ctx, pos[0], !dryRun)) return ctx.targetFailure;
    if (dryRun && !StartRehearsal(ctx)) return ctx.targetFailure;
    // The desktop program asks this before its browser opens on such a drive.
    if (!dryRun && !ConfirmAll(ctx, DataLossQuestions(s, DataLossRisk::OpenBrowser))) return kExitFailed;

    ImportSources sources(files, std::move(operands), ctx.args.recursive, longest, pos[0]);
    sources.passedOver = [&](const std::string& shown, const std::string& why) { report.Passed(shown, why); };
    for (ImportSource src; sources.Next(src);) {
        ImportResult r = ImportOneFile(ctx.volume, GeometryOf(s), s.Names, *src.files, src.path, src.name);
        const ImportKind kind = ImportKindOf(src.name);
        for (const PlacedFile& f : r.placed)
            if (report.Lines())
                std::cout << src.shown << ": " << KindWord(kind, f.type) << " " << ShownName(f.cameAs)
                          << " -> " << ZonariLetter(f.zonari) << ":" << ShownName(f.name) << "\n";
        std::cout.flush();
        // The status line's texts are the browser's; the lines above say it here.
        Outcome o = ImportOutcome(s, r, src.shown);
        o.status.reset();
        if (Show(o) != kExitOk) exit = kExitFailed;
        report.File(src.shown, r, o);
        if (r.mediumFailed) break;
    }
    if (sources.Failed()) exit = kExitFailed;
    report.Finish(ctx.volume, GeometryOf(s));
    if (ctx.volume.VolumeHandle) {
        if (const IoResult flushed = ctx.volume.VolumeHandle->Flush(); !flushed.Ok())
            exit = Show(VolumeFlushFailed(s, flushed));
    }
    ctx.volume.Close();
    return exit;
}

}  // namespace zxft::cli
