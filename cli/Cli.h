// The command line's shared pieces: arguments, the target, output.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "common/AppState.h"
#include "common/Messages.h"
#include "outcomes/Outcomes.h"
#include "platform/Services.h"
#include "zonari/Volume.h"

namespace zxft {
class CompressingProvider;
}

namespace zxft::cli {

class StandardStreamsProvider;

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
// Ended by Ctrl-C, as a shell reports a program that SIGINT ended (128 + 2).
inline constexpr int kExitInterrupted = 130;

struct Context {
    AppState state;
    // The zonari volume the command opened (OpenVolumeTarget, init).
    Volume volume;
    Services* services = nullptr;
    // The command line, parsed and checked against the command's table.
    CommandLine args;
    bool stdinIsTerminal = false;
    bool stderrIsTerminal = false;
    // The progress bar is drawn: stderr is a terminal, or --progress.
    bool showProgress = false;
    // The terminal's width for the progress line; 0 when it does not say.
    int columns = 0;
    // The .gz layer over the storage seam, when the program runs it: a
    // compressed image whose end could not be written is told there.
    CompressingProvider* compressed = nullptr;
    // Standard input and output as images ("-"), when the program runs them.
    StandardStreamsProvider* streams = nullptr;
    // Exit status for a failed OpenTarget: kExitUsage when an option was
    // malformed, kExitFailed when the target could not be opened.
    int targetFailure = kExitFailed;
    // The locks of this run on its images and drives, held until it ends.
    std::vector<std::unique_ptr<TargetClaim>> claims;
    // The command takes --force (its table has it): a drive with a mounted
    // filesystem or another holder may be written when it is given.
    bool takesForce = false;
};

// Claims path for the rest of the run (see TargetClaims): a path that is no
// file or drive, a lock held elsewhere (unless --wait), or, for writing a
// block device, a disk that is mounted or held is refused with a message.
// A path that does not exist yet is let through for the open to report.
// sharedDevice writes a device despite a mount or holder (write --force).
bool ClaimPath(Context& ctx, const std::string& path, ClaimMode mode, bool sharedDevice = false);

// What opening a target showed, for `info` and for the defaults of the others.
struct TargetInfo {
    std::string source;       // line 1018
    std::string medium;       // line 1019 ("" when nothing was recognised)
    std::string description;  // line 1022 (drives)
    bool isDrive = false;
    // What an image's HDF header says: HDF, or HDF256 by its flag; nothing
    // for a file without one and for a drive.
    std::optional<int32_t> headerFormat;
};

// Opens TARGET as the desktop program would (an image through the open
// dialog, a drive through the drive list), then applies --format and --chs.
// The target is claimed first (ClaimPath) for mode; a --chs that describes
// no disk is refused. On failure prints the message and returns false.
bool OpenTarget(Context& ctx, const std::string& target, TargetInfo* info = nullptr,
                ClaimMode mode = ClaimMode::Read);

// The geometry of --chs made the one the commands work with.
void SetGeometry(AppState& s, const Chs& chs);

// --start and --count over the sector count of the opened source: --start
// sets the first sector, --count the sectors moved, and a --start without
// a --count runs to the end of the source. False (after the usage line)
// when such a --start lies past the end of source.
bool ApplyRange(Context& ctx, const std::string& source);

// OpenTarget, then the target opened into ctx.volume as the browser opens
// it: for reading and writing when the
// command writes, for reading only when it only looks. A table that cannot
// be read whole is a failure. On failure the message is printed and
// ctx.targetFailure holds the exit code. A medium that is no volume is
// refused (guess, which looks for catalogues wherever they are, passes
// volumeRequired false).
bool OpenVolumeTarget(Context& ctx, const std::string& target, bool forWriting,
                      bool volumeRequired = true);
// A geometry the volume cannot be addressed by (no heads or sectors, or a
// header's of a 0 field) is told with the geometry message: true, and
// targetFailure set.
bool GeometryRefused(Context& ctx, const TargetInfo& info);

// TARGET SEL... (export, erase): the volume opened as above and the picks
// resolved in the order given (the files of a whole zonari, for a writing
// command, from the last to the first, as erase needs them). On failure the
// message is printed and ctx.targetFailure holds the exit code.
bool OpenVolumePicks(Context& ctx, std::vector<SelectionItem>& picks, bool forWriting);

// The command being run, for the messages: "zxft write: ...".
void SetCommandName(const std::string& name);
// "zxft NAME", or "zxft" before a command is known.
std::string CommandPrefix();

// "CAPTION: TEXT" on stderr; returns kExitFailed.
int Report(Msg code, const std::string& caption = {});
int ReportText(const std::string& caption, const std::string& text);
// An image refused for what its header says: "Error: PATH: why".
int ReportRefusal(const std::string& path, const std::string& why);
// "zxft CMD: TEXT" on stderr; returns kExitFailed.
int Failed(const std::string& text);
// A failure that names the file and the cause, with the desktop program's
// box on the same line: "zxft CMD: TEXT (CAPTION: BOX TEXT)".
int FailedWith(const std::string& text, Msg desktop);
// A note that asks nothing of the user ("the last 12 bytes make no whole
// sector"): "zxft CMD: TEXT" on stderr, unless -q.
void Note(const std::string& text);
// -q of the running command, for Note.
void SetQuiet(bool quiet);
// "zxft CMD: TEXT" and where to find the command's help; returns kExitUsage.
int Usage(const std::string& text);
// An outcome of the core: its status and news on stdout, each failure as
// "CAPTION: TEXT", or where it has a detail naming the file and the cause
// as the one line "zxft CMD: DETAIL (CAPTION: TEXT)", and the remarks, on stderr;
// returns kExitFailed when it failed.
int Show(const Outcome& o);

// Asks a question of the desktop program on the terminal; --yes answers OK,
// no terminal on stdin answers Cancel.
bool Confirm(Context& ctx, Msg question);
// Each question in order; false at the first not confirmed.
bool ConfirmAll(Context& ctx, const std::vector<Msg>& questions);

struct CommandSyntax;
// Parses argv[first..] against the command's table, then runs it (or shows
// its help); with -q its stdout goes nowhere.
int RunCommand(const CommandSyntax& syntax, int argc, char** argv, int first, Services& services,
               bool stdinIsTerminal, bool stderrIsTerminal);
// The whole program: zxft ARGS.
int Main(int argc, char** argv);
// Runs run(argc, argv); when standard output could not take everything it
// printed, says so with the system's cause and turns a success into exit 1.
// A run that changed a medium or made a file and then could not print its
// report also says on stderr that the change was made.
int WithStandardOutputChecked(int (*run)(int, char**), int argc, char** argv);
// The command has changed (or is about to change) a medium or made a PC
// file: a report lost on standard output must not read as nothing done.
void NoteChangeMade();

// Commands. Each gets the context with its command line parsed: its
// operands counted and its options converted, so none checks them again.
int CmdDrives(Context& ctx);
int CmdInfo(Context& ctx);
int CmdRead(Context& ctx);
int CmdWrite(Context& ctx);
int CmdConvert(Context& ctx);
int CmdCreate(Context& ctx);
int CmdSize(Context& ctx);
int CmdLs(Context& ctx);
int CmdExport(Context& ctx);
int CmdImport(Context& ctx);
int CmdErase(Context& ctx);
int CmdGuess(Context& ctx);
int CmdPlan(Context& ctx);
int CmdMount(Context& ctx);
int CmdInit(Context& ctx);
int CmdCheck(Context& ctx);

}  // namespace zxft::cli
