// zxft: the command line over the same core as the desktop program.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <set>
#include <string>

#include "cli/Cli.h"
#include "cli/Terminal.h"

#ifndef ZXFT_VERSION
#define ZXFT_VERSION "0.0.0"
#endif

namespace zxft::cli {
namespace {

struct Command {
    const char* name;
    int (*run)(Context&);
    const char* synopsis;
    const char* help;
};

const std::set<std::string> kValueOptions = {"format", "chs", "start", "count", "C",
                                             "hl-prefix", "rename-prefix", "data-at", "plan"};

const Command kCommands[] = {
    {"drives", CmdDrives, "zxft drives", "List the physical drives with their sizes and product names."},
    {"info", CmdInfo, "zxft info TARGET [--format F] [--chs C/H/S]",
     "Open or select TARGET and show what the main window shows: source, medium,\n"
     "format, geometry, sector count and (for drives) the description."},
    {"read", CmdRead, "zxft read DRIVE IMAGE [--format F] [--chs C/H/S] [--start N] [--count N]",
     "Read a sector range of DRIVE into a new RAW, HDF or HDF256 image."},
    {"write", CmdWrite,
     "zxft write IMAGE DRIVE [--format F] [--start N] [--count N] [--verify] [--force] [--yes]",
     "Write IMAGE onto DRIVE from sector --start on. --verify reads every written sector back;\n"
     "--force allows a drive with a mounted partition."},
    {"convert", CmdConvert, "zxft convert SOURCE TARGET [--format F] [--chs C/H/S] [--count N]",
     "Convert an image: RAW to HDF, HDF or HDF256 to RAW."},
    {"create", CmdCreate, "zxft create IMAGE --chs C/H/S [--format F]",
     "Create a zero-filled image of the geometry (HDF for a name ending in .hdf)."},
    {"size", CmdSize, "zxft size --chs C/H/S", "Sector count from the geometry."},
    {"ls", CmdLs, "zxft ls TARGET [Z] [--json] [--format F] [--chs C/H/S]",
     "List the 36 zonaris, or with a zonari letter or digit Z its catalogue and usage."},
    {"export", CmdExport, "zxft export TARGET SEL... [--bin] [-C DIR]",
     "Save selected files (Z:N, Z:NAME or Z:*) as one TAP, Z80 snapshots or .bin files."},
    {"import", CmdImport, "zxft import TARGET FILE... [--hl-prefix XX] [--rename-prefix XX]",
     "Import ZX screens, plain files, TAP and TZX tapes and SNA/Z80 snapshots."},
    {"erase", CmdErase, "zxft erase TARGET SEL... [--yes]",
     "Erase selected files; each must be the last file of its catalogue."},
    {"guess", CmdGuess, "zxft guess TARGET", "Guess sectors per track x heads from the zonari positions."},
    {"plan", CmdPlan, "zxft plan [TARGET] --chs C/H/S [--data-at N] [--table]",
     "Show the default layout of 36 zonaris for the geometry."},
    {"init", CmdInit, "zxft init TARGET [--data-at N] [--plan FILE] [--yes]",
     "Write a new zonari layout: the default plan, or the rows of FILE (plan --table)."},
};

void PrintHelp() {
    std::cout << "zxft " ZXFT_VERSION " - move data between a PC and ZX Spectrum IDE disks\n\n"
                 "Usage: zxft COMMAND [options]\n\nCommands:\n";
    for (const Command& c : kCommands) std::cout << "  " << c.synopsis << "\n";
    std::cout << "\nCommon options:\n"
                 "  --format raw|hdf|hdf256   image format (default: as the desktop program shows)\n"
                 "  --chs C/H/S               cylinders/heads/sectors per track\n"
                 "  --start N, --count N      sector range of a transfer\n"
                 "  --yes                     answer OK to the questions\n\n"
                 "Exit status: 0 done, 1 refused or failed, 2 usage error.\n"
                 "zxft COMMAND --help shows more on one command.\n";
}

}  // namespace

int Main(int argc, char** argv) {
    if (argc < 2) {
        PrintHelp();
        return kExitUsage;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintHelp();
        return kExitOk;
    }
    if (name == "--version" || name == "version") {
        std::cout << "zxft " ZXFT_VERSION << std::endl;
        return kExitOk;
    }
    for (const Command& c : kCommands) {
        if (name != c.name) continue;
        Context ctx;
        std::string error;
        if (!ParseArgs(argc, argv, 2, kValueOptions, ctx.args, error)) return Usage(error);
        if (ctx.args.Has("help") || ctx.args.Has("h")) {
            std::cout << "Usage: " << c.synopsis << "\n\n" << c.help << std::endl;
            return kExitOk;
        }
        ctx.services = &PlatformServices();
        ctx.stdinIsTerminal = StdinIsTerminal();
        ctx.stderrIsTerminal = StderrIsTerminal();
        return c.run(ctx);
    }
    return Usage("unknown command '" + name + "'");
}

}  // namespace zxft::cli

int main(int argc, char** argv) { return zxft::cli::Main(argc, argv); }
