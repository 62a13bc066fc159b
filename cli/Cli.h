// The command line's shared pieces: arguments, the target, output.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/AppState.h"
#include "common/Messages.h"
#include "platform/Services.h"

namespace zxft::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

struct Args {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;  // --name VALUE (also --name=VALUE)
    std::set<std::string> flags;                 // --name
    bool Has(const std::string& flag) const { return flags.count(flag) != 0; }
    std::optional<std::string> Option(const std::string& name) const {
        auto it = options.find(name);
        if (it == options.end()) return std::nullopt;
        return it->second;
    }
};

// Options that take a value; every other --name is a flag.
bool ParseArgs(int argc, char** argv, int first, const std::set<std::string>& valueOptions,
               Args& out, std::string& error);

struct Context {
    AppState state;
    Services* services = nullptr;
    Args args;
    bool stdinIsTerminal = false;
    bool stderrIsTerminal = false;
    // Exit status for a failed OpenTarget: kExitUsage when an option was
    // malformed, kExitFailed when the target could not be opened.
    int targetFailure = kExitFailed;
    // The locks of this run on its images and drives, held until it ends.
    std::vector<std::unique_ptr<TargetClaim>> claims;
    // The command takes --force: a drive with a mounted filesystem or
    // another holder may be written when it is given.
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
};

// Opens TARGET as the desktop program would (an image through the open
// dialog, a drive through the drive list), then applies --format, --chs,
// --start and --count. The target is claimed first (ClaimPath) for mode;
// a --chs that describes no disk is refused. On failure prints the message
// and returns false.
bool OpenTarget(Context& ctx, const std::string& target, TargetInfo* info = nullptr,
                ClaimMode mode = ClaimMode::Read);

// OpenTarget, then the target opened as a zonari volume as the browser
// opens it (the table in SectorBuffer): for reading and writing when the
// command writes, for reading only when it only looks. A table that cannot
// be read whole is a failure. On failure the message is printed and
// ctx.targetFailure holds the exit code.
bool OpenVolumeTarget(Context& ctx, const std::string& target, bool forWriting);

// TARGET SEL... (export, erase): the volume opened as above and the picks
// resolved in the order given. On failure the message is printed and
// ctx.targetFailure holds the exit code.
bool OpenVolumePicks(Context& ctx, const std::string& command, std::vector<SelectionItem>& picks,
                     bool forWriting);

// "CAPTION: TEXT" on stderr; returns kExitFailed.
int Report(Msg code, const std::string& caption = {});
int ReportText(const std::string& caption, const std::string& text);
int Usage(const std::string& text);

// Asks a question of the desktop program on the terminal; --yes answers OK,
// no terminal on stdin answers Cancel.
bool Confirm(Context& ctx, Msg question);

// Parses C/H/S; false when it is not three decimal numbers.
bool ParseChs(const std::string& text, uint32_t& c, uint32_t& h, uint32_t& s);
bool ParseFormat(const std::string& text, int32_t& format);
bool ParseNumber(const std::string& text, uint64_t& value);

// The platform's seams for the command line.
Services& PlatformServices();

// The drive number TARGET names, if it names a drive: 0 to 9 or
// \\.\PhysicalDriveN on Windows; a block device on Linux and macOS, which
// becomes drive 0 of the platform's drive seam. `name` is what stands for
// the drive in the texts (the digit, or the device path).
std::optional<int> DriveTarget(const std::string& target, std::string& name);

// Commands. Each gets the context with its arguments parsed.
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
int CmdInit(Context& ctx);

}  // namespace zxft::cli
