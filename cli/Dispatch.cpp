// zxft COMMAND ...: the command found in the tables, its arguments checked
// against its own options, then run.
#include <iostream>
#include <streambuf>

#include "cli/Cli.h"
#include "cli/Json.h"
#include "platform/CompressedStorage.h"
#include "cli/Options.h"
#include "platform/PlatformServices.h"
#include "platform/Terminal.h"

#ifndef ZXFT_VERSION
#define ZXFT_VERSION "0.0.0"
#endif

namespace zxft::cli {

namespace {

struct Runner {
    const char* name;
    int (*run)(Context&);
};

const Runner kRunners[] = {
    {"drives", CmdDrives}, {"info", CmdInfo},     {"read", CmdRead},     {"write", CmdWrite},
    {"convert", CmdConvert}, {"create", CmdCreate}, {"size", CmdSize},   {"ls", CmdLs},
    {"export", CmdExport}, {"import", CmdImport}, {"erase", CmdErase},   {"guess", CmdGuess},
    {"plan", CmdPlan},     {"init", CmdInit},     {"check", CmdCheck},
};

int (*RunnerFor(const std::string& name))(Context&) {
    for (const Runner& r : kRunners)
        if (name == r.name) return r.run;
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
    CompressingProvider compressed(services.storage);
    compressed.keepOpen = true;
    Services layered{compressed, services.drives};
    ctx.services = &layered;
    ctx.compressed = &compressed;
    ctx.stdinIsTerminal = stdinIsTerminal;
    ctx.stderrIsTerminal = stderrIsTerminal;
    ctx.showProgress = stderrIsTerminal || ctx.args.progress;
    ctx.takesForce = syntax.FindLong("force") != nullptr;
    NullBuffer null;
    std::streambuf* kept = nullptr;
    if (ctx.args.quiet) kept = std::cout.rdbuf(&null);
    const int rc = RunnerFor(syntax.name)(ctx);
    if (kept) std::cout.rdbuf(kept);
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

int Main(int argc, char** argv) { return WithStandardOutputChecked(RunMain, argc, argv); }

}  // namespace zxft::cli
