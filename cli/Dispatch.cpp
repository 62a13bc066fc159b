// zxft COMMAND ...: the command found in the tables, its arguments checked
// against its own options, then run.
#include <iostream>
#include <streambuf>

#include "cli/Cli.h"
#include "cli/Json.h"
#include "platform/CompressedStorage.h"
#include "cli/Options.h"
#include "cli/StandardStreams.h"
#include "platform/PlatformServices.h"
#include "platform/Terminal.h"

#ifndef ZXFT_VERSION
#define ZXFT_VERSION "0.0.0"
#endif

namespace zxft::cli {

namespace {

// What a command prints on stdout is either the answer it was asked for
// (a listing, a geometry, a plan) or the news of what it did (an end text,
// one line per imported file). -q hides the news only: a quiet ls that
// printed nothing would be of no use.
enum class Stdout { Answer, News };

struct Runner {
    const char* name;
    int (*run)(Context&);
    Stdout prints;
};

const Runner kRunners[] = {
    {"drives", CmdDrives, Stdout::Answer},   {"info", CmdInfo, Stdout::Answer},
    {"read", CmdRead, Stdout::News},         {"write", CmdWrite, Stdout::News},
    {"convert", CmdConvert, Stdout::News},   {"create", CmdCreate, Stdout::News},
    {"size", CmdSize, Stdout::Answer},       {"ls", CmdLs, Stdout::Answer},
    {"export", CmdExport, Stdout::News},     {"import", CmdImport, Stdout::News},
    {"erase", CmdErase, Stdout::News},       {"guess", CmdGuess, Stdout::Answer},
    {"plan", CmdPlan, Stdout::Answer},       {"init", CmdInit, Stdout::News},
    {"mount", CmdMount, Stdout::News},
    {"check", CmdCheck, Stdout::Answer},
};

const Runner* RunnerFor(const std::string& name) {
    for (const Runner& r : kRunners)
        if (name == r.name) return &r;
    return nullptr;
}

// Swallows what -q keeps off stdout.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c == traits_type::eof() ? 0 : c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

int UnknownCommand(const std::string& name) {
    std::vector<std::string> names;
    for (const CommandSyntax& c : CommandTables()) names.emplace_back(c.name);
    names.emplace_back("help");
    std::cerr << "zxft: unknown command '" << name << "'";
    if (const std::string near = ClosestName(names, name); !near.empty())
        std::cerr << "; did you mean " << near << "?";
    std::cerr << "\n(see zxft --help)" << std::endl;
    return kExitUsage;
}

}  // namespace

int RunCommand(const CommandSyntax& syntax, int argc, char** argv, int first, Services& services,
               bool stdinIsTerminal, bool stderrIsTerminal) {
    SetCommandName(syntax.name);
    Context ctx;
    std::string error;
    if (!ParseCommandLine(syntax, argc, argv, first, ctx.args, error)) return Usage(error);
    if (ctx.args.help) {
        std::cout << CommandHelp(syntax) << std::flush;
        return kExitOk;
    }
    // "-" is standard output or input, under the compressing layer so that
    // "-.gz" is a compressed stream there.
    StandardStreamsProvider streams(services.storage);
    CompressingProvider compressed(streams);
    compressed.keepOpen = true;
    Services layered{compressed, services.drives};
    ctx.services = &layered;
    ctx.compressed = &compressed;
    ctx.streams = &streams;
    ctx.stdinIsTerminal = stdinIsTerminal;
    ctx.stderrIsTerminal = stderrIsTerminal;
    // -q hides the progress line unless --progress asks for it.
    ctx.showProgress = (stderrIsTerminal && !ctx.args.quiet) || ctx.args.progress;
    if (ctx.showProgress && stderrIsTerminal) ctx.columns = StderrColumns();
    ctx.takesForce = syntax.FindLong("force") != nullptr;
    const Runner* runner = RunnerFor(syntax.name);
    // --json is always the answer, and so is what a rehearsal (--dry-run) tells.
    const bool hideStdout =
        ctx.args.quiet && runner->prints == Stdout::News && !ctx.args.json && !ctx.args.dryRun;
    SetQuiet(ctx.args.quiet);
    NullBuffer null;
    std::streambuf* kept = nullptr;
    if (hideStdout) kept = std::cout.rdbuf(&null);
    const int rc = runner->run(ctx);
    if (kept) std::cout.rdbuf(kept);
    SetQuiet(false);
    // A run that Ctrl-C ended has told what it moved; its status says it
    // was interrupted, as for any program SIGINT ends.
    if (InterruptRequested()) return kExitInterrupted;
    return rc;
}

namespace {

int RunMain(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << GeneralHelp();
        return kExitUsage;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h") {
        std::cout << GeneralHelp();
        return kExitOk;
    }
    if (name == "help") {
        if (argc == 2) {
            std::cout << GeneralHelp();
            return kExitOk;
        }
        if (argc > 3) return Usage("help takes one COMMAND");
        if (std::string(argv[2]) == "help") {
            std::cout << GeneralHelp();
            return kExitOk;
        }
        if (std::string(argv[2]) == "json") {
            std::cout << JsonHelp();
            return kExitOk;
        }
        const CommandSyntax* syntax = FindCommand(argv[2]);
        if (!syntax) return UnknownCommand(argv[2]);
        std::cout << CommandHelp(*syntax);
        return kExitOk;
    }
    if (name == "--version" || name == "version") {
        if (argc > 2) return Usage(std::string("surplus argument '") + argv[2] + "'");
        std::cout << "zxft " ZXFT_VERSION << std::endl;
        return kExitOk;
    }
    const CommandSyntax* syntax = FindCommand(name);
    if (!syntax || !RunnerFor(name)) {
        if (!name.empty() && name[0] == '-') return Usage("unknown option '" + name + "' before the command");
        return UnknownCommand(name);
    }
    return RunCommand(*syntax, argc, argv, 2, PlatformServices(), StdinIsTerminal(),
                      StderrIsTerminal());
}

}  // namespace

int Main(int argc, char** argv) {
    IgnoreBrokenPipe();
    return WithStandardOutputChecked(RunMain, argc, argv);
}

}  // namespace zxft::cli
