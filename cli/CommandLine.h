// A command line as the parser leaves it: the operands counted against the
// command's table, each option converted to its type and its range checked.
// The commands read these fields and nothing else, so no command checks an
// option or counts operands a second time.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zxft::cli {

// --chs C/H/S, as typed: whether it describes a disk is the command's to say.
struct Chs {
    uint32_t cylinders = 0;
    uint32_t heads = 0;
    uint32_t sectorsPerTrack = 0;
};

struct CommandLine {
    std::vector<std::string> operands;

    // Flags: true when given.
    bool help = false;       // -h, --help
    bool quiet = false;      // -q, --quiet
    bool progress = false;   // --progress
    bool yes = false;        // --yes
    bool json = false;       // --json
    bool wait = false;       // --wait
    bool verify = false;     // write --verify
    bool force = false;      // write --force
    bool used = false;       // read, write, convert --used
    bool bin = false;        // export --bin
    bool toStdout = false;   // export --stdout
    bool tzx = false;        // export --tzx
    bool overwrite = false;  // export --overwrite
    bool table = false;      // plan --table
    bool grow = false;       // init --grow
    bool rw = false;         // mount --rw
    bool foreground = false; // mount --foreground
    bool compact = false;    // erase --compact
    bool recursive = false;  // import -r
    bool repair = false;     // check --repair
    bool dropBad = false;    // check --drop-bad-entries
    bool dryRun = false;     // import --dry-run

    // Values: nothing when not given.
    std::optional<int32_t> format;            // --format: kFormatRaw, kFormatHdf or kFormatHdf256
    std::optional<Chs> chs;                   // --chs
    std::optional<uint32_t> start;            // --start, a sector
    std::optional<uint32_t> count;            // --count, sectors
    std::optional<uint32_t> dataAt;           // --data-at, a cylinder from 1 to 255
    std::optional<std::string> folder;        // export -C DIR
    std::optional<std::string> hlPrefix;      // import --hl-prefix
    std::optional<std::string> renamePrefix;  // import --rename-prefix
    std::optional<std::string> planFile;      // init --plan FILE
    std::optional<std::string> rescueMap;     // read --rescue MAPFILE
    std::optional<uint32_t> retries;          // read --retries N
    std::optional<std::string> compress;      // --compress: ".gz", ".xz" or ".zst"
};

}  // namespace zxft::cli
