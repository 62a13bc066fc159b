// What each command takes: operands, options with one help line each, and
// two examples. The parser and every help text are made from this table.
#include "cli/Options.h"

namespace zxft::cli {

namespace {

// Holds the command-line grammar as data: one row per command with its operand bounds, help text,
// options and examples. Small builder functions turn short argument lists into OptionSyntax
// records, and each record ends in a pointer to the CommandLine member that its value belongs to,
// so a new option needs a member there and an entry here. Options that several commands share with
// the same wording are constants, copied into each row that names them. The rows are built once,
// on the first call of CommandTables, and FindCommand hands out pointers into that one table.
// Nothing here reads arguments or touches a disk.
constexpr uint32_t kMaxSector = 0xFFFFFFFFu;

// The kinds of option, each with the field type its kind converts to.
OptionSyntax Flag(const char* longName, char shortName, bool CommandLine::*field, const char* help) {
    // A flag has no value, so its argument text is empty and both bounds are 0. The false before
    // the field marks the option as not required; a flag left out keeps the member's default,
    // false.
    return {longName, shortName, "", ValueKind::None, 0, 0, help, false, field};
}
// Both bounds are inclusive: --data-at is built with 1 and 255, and both ends are allowed while 0
// is not. The field is an optional, so an option not given stays distinct from one given as 0,
// which matters for --retries, whose range starts at 0.
OptionSyntax Number(const char* longName, uint32_t minimum, uint32_t maximum,
                    std::optional<uint32_t> CommandLine::*field, const char* help) {
    // The '\0' in the place of the short name means there is none, so a number option can be given
    // only by its long name. The argument is shown as N for each of them, which is why the unit
    // has to stand in the help line.
    return {longName, '\0', "N", ValueKind::Number, minimum, maximum, help, false, field};
}
// Sector numbers and sector counts share this builder, because both may take any value their
// 32-bit field can hold. Commands that need other wording call it again with the same field, as
// info and write do for --count.
OptionSyntax Sectors(const char* longName, std::optional<uint32_t> CommandLine::*field,
                     const char* help) {
    // The range 0 to 4294967295 is the whole of uint32_t, so the bounds shut out only what the
    // field could not store, such as 4294967296. Whether a sector exists on the medium cannot be
    // decided here, since the table knows no medium.
    return Number(longName, 0, kMaxSector, field, help);
}
// The long name and the field are fixed, so a command can vary only the help line and whether the
// option must be given. It is optional unless the caller passes true; create and size do, because
// neither has an existing medium to take a geometry from.
OptionSyntax Geometry(const char* help, bool required = false) {
    // The two zeros are not limits for this kind: 980/16/32, used in the examples, has three
    // numbers above 0. The table sets no range for the three parts.
    return {"chs", '\0', "C/H/S", ValueKind::Chs, 0, 0, help, required, &CommandLine::chs};
}
// Serves the options that store text. The kind is passed in because the same field type holds
// different things: a path for --rescue, plain text for --hl-prefix, a compression name for
// --compress. An empty long name makes an option with only its short form, as -C of export and
// check; '\0' as the short name does the opposite.
OptionSyntax Words(const char* longName, char shortName, const char* argument, ValueKind kind,
                   std::optional<std::string> CommandLine::*field, const char* help) {
    // The bounds mean nothing for text and stay 0. No option built here is required, so its
    // optional field can be empty and a command must test it before use.
    return {longName, shortName, argument, kind, 0, 0, help, false, field};
}

// Written out in full because its field is an optional int32_t, which none of the builders takes.
// The typed word is stored as one of the format constants, not as text. Every command but drives
// and size takes it.
const OptionSyntax kFormat{"format", '\0', "F", ValueKind::Format, 0, 0,
                         "image format: raw, hdf or hdf256 (default: the header, else the name)",
                         false, &CommandLine::format};
// The optional form of --chs. create and size build their own with Geometry, since theirs is
// required and has no default to name in the help.
const OptionSyntax kChs = Geometry("cylinders/heads/sectors per track (default: the medium's, else C/8/32)");
// The default stands only in the help text: the record has no place for one, and the field stays
// empty when the option is not given. A change to a default therefore has to be made in the
// command and in this wording alike. write has its own --start, because there it counts on the
// drive and not in the source.
const OptionSyntax kStart = Sectors("start", &CommandLine::start, "first sector of the range (default 0)");
// Used by read and convert, where the range lies in the source. info and write give --count
// another meaning and so build their own record; all of them fill the same field.
const OptionSyntax kCount = Sectors("count", &CommandLine::count,
                                    "sectors to move (default: from --start to the end of the source)");
// Belongs in the row of a command that may ask a question. The commands that only show something,
// such as ls, info and guess, leave it out.
const OptionSyntax kYes = Flag("yes", '\0', &CommandLine::yes,
                               "answer OK to the questions (\"Are you sure?\", replacing a file)");
const OptionSyntax kJson = Flag("json", '\0', &CommandLine::json,
                                "print the result as JSON (shape in zxft help json)");
const OptionSyntax kProgress = Flag("progress", '\0', &CommandLine::progress,
                                    "draw the progress bar on stderr also when it is no terminal");
const OptionSyntax kQuiet = Flag("quiet", 'q', &CommandLine::quiet,
                                 "hide progress, per-file lines and notes; keep the answer and errors");
const OptionSyntax kHelp = Flag("help", 'h', &CommandLine::help, "show this help");
// Listed by every command except drives and size, the two that take no operand and so name no
// image or drive to lock.
const OptionSyntax kWait =
    Flag("wait", '\0', &CommandLine::wait,
         "wait for another program's lock on the image or drive instead of refusing");
const OptionSyntax kUsed =
    Flag("used", '\0', &CommandLine::used,
         "only the sectors the volume uses (table, catalogues, files); the rest is left alone");
// Used by read and convert, which compress what they send out. write builds its own --compress on
// the same field, because there the word describes the input it has to unpack.
const OptionSyntax kCompress{"compress", '\0', "KIND", ValueKind::Compression, 0, 0,
                             "compress the image on standard output (-): gz, xz or zst",
                             false, &CommandLine::compress};
// Shared by plan and init, so a layout previewed with a given cylinder can be written with the
// same one. Cylinder 0 is below the minimum, so zonari A cannot be asked to begin there.
const OptionSyntax kDataAt = Number("data-at", 1, 255, &CommandLine::dataAt,
                                    "cylinder zonari A begins at, 1 to 255");

// Closes each command's option list with --quiet and --help, so no row can forget them and they
// come last. A row must not name these two itself: nothing here removes duplicates, and the option
// would stand in the list twice.
std::vector<OptionSyntax> With(std::initializer_list<OptionSyntax> own) {
    // The elements of an initializer list are const and cannot be extended, so they are copied
    // into a vector first. The shared constants stay untouched, and each command owns its copies.
    std::vector<OptionSyntax> v(own);
    v.push_back(kQuiet);
    v.push_back(kHelp);
    return v;
}

// Each row gives, in order: name, operand text, least and most operands, summary, description,
// options, examples. A most of -1 means no upper limit and goes with operand text ending in "...":
// export has 2 and -1, a TARGET and at least one SEL. ls has 1 and 2, so "ls card.hdf" and "ls
// /dev/sdb R" both fit. The text and the numbers are separate, so a change to one needs the other
// changed too. The example list may be longer than two: read has three, import four.
std::vector<CommandSyntax> MakeTables() {
    // An option may appear only once in a row. A command that needs different help for a shared
    // option puts its own record in place of the constant, not beside it, as write does with
    // --start, --count and --compress.
    return {
        {"drives", "", 0, 0, "list the physical drives",
         "Probes the drives and prints one line per whole disk: its device path (on\n"
         "Windows its digit), sector count and size.",
         With({kJson}),
         {"zxft drives", "zxft drives --json"}},
        {"info", "TARGET", 1, 1, "show source, medium, format, geometry and sector count",
         "Opens an image or a drive and prints what it finds: source, medium, format,\n"
         "geometry, sector count and (drives) description.",
         With({kFormat, kChs,
               Sectors("count", &CommandLine::count,
                       "sector count to show instead of the one the medium gives"),
               kJson, kWait}),
         {"zxft info card.hdf", "zxft info /dev/sdb --json"}},
        {"read", "SOURCE IMAGE", 2, 2, "read a drive into a new image",
         "Reads a sector range of the drive SOURCE into a new RAW, HDF or HDF256 image.\n"
         "The format comes from --format, else from the name (.hdf HDF; .raw, .img, .bin\n"
         "RAW; an existing file's header wins). A SOURCE that is an HDF or HDF256 image\n"
         "is converted into RAW, as convert does; a file without a header is read as the\n"
         "disk it is a copy of. An IMAGE ending in .gz (or, where this build has\n"
         "liblzma and libzstd, .xz or .zst) is written compressed. IMAGE - is standard\n"
         "output (RAW unless --format says; never a terminal), compressed by --compress.\n"
         "With --rescue the read goes on past sectors that cannot be read: they are\n"
         "zeros in the image and bad in MAPFILE (GNU ddrescue's mapfile format); run\n"
         "again with the same map, it reads only what is not rescued yet. At the end\n"
         "it names the files of the volume that lie on bad sectors; with --used it reads\n"
         "only the sectors the volume uses. A rescue writes a file in place: it takes\n"
         "neither --compress nor IMAGE -.",
         With({kFormat, kChs, kStart, kCount, kUsed, kCompress, kYes, kProgress, kWait,
               Words("rescue", '\0', "MAPFILE", ValueKind::Path, &CommandLine::rescueMap,
                     "read past bad sectors, keeping the map in MAPFILE (resumed when it exists)"),
               Number("retries", 0, 1000, &CommandLine::retries,
                      "with --rescue: read the bad sectors N more times"),
               kJson}),
         {"zxft read /dev/sdb backup.hdf", "zxft read /dev/sdb card.raw --used",
          "zxft read /dev/sdb card.hdf --rescue card.map"}},
        {"write", "IMAGE DRIVE", 2, 2, "write an image onto a drive",
         "Writes IMAGE onto DRIVE from sector --start on. A DRIVE that is an HDF or\n"
         "HDF256 image file is refused: convert makes images of images. IMAGE - is\n"
         "standard input (never a terminal), read whole first; --compress says it is\n"
         "compressed. A compressed IMAGE (.gz, .xz, .zst) is first read through once,\n"
         "through every check of its kind: a damaged one is refused before the drive\n"
         "is written.",
         // The image is written from its first sector on; --start says where
         // on the drive that goes.
         With({kFormat, kChs,
               Sectors("start", &CommandLine::start,
                       "drive sector that takes the image's first sector (default 0)"),
               Sectors("count", &CommandLine::count,
                       "sectors of the image to write (default: all of them)"),
               Flag("verify", '\0', &CommandLine::verify,
                    "read every written sector back and compare it with the image"),
               Flag("force", '\0', &CommandLine::force,
                    "write also a drive with a mounted partition (never the system's own disk)"),
               Words("compress", '\0', "KIND", ValueKind::Compression, &CommandLine::compress,
                     "the image on standard input (-) is compressed: gz, xz or zst"),
               kUsed, kYes, kProgress, kWait}),
         {"zxft write backup.hdf /dev/sdb --verify", "zxft write card.raw.gz /dev/sdb --yes"}},
        {"convert", "SOURCE TARGET", 2, 2, "convert an image (RAW to HDF, HDF or HDF256 to RAW)",
         "Converts the image SOURCE into TARGET: RAW to HDF, HDF or HDF256 to RAW. A\n"
         "TARGET whose name says the other format (.hdf, .raw, .img, .bin) is refused.\n"
         "TARGET - is standard output (never a terminal), compressed by --compress.",
         With({kFormat, kChs, kStart, kCount, kUsed, kCompress, kYes, kProgress, kWait}),
         {"zxft convert card.raw card.hdf", "zxft convert card.hdf card.raw"}},
        {"create", "IMAGE", 1, 1, "create a zero-filled image",
         "Creates a zero-filled image of the geometry; HDF for a name ending in .hdf,\n"
         "else RAW, unless --format says otherwise.",
         With({Geometry("cylinders/heads/sectors per track of the new image", true),
               kFormat, kYes, kProgress, kWait}),
         {"zxft create card.hdf --chs 980/16/32", "zxft create small.raw --chs 20/8/32"}},
        {"size", "", 0, 0, "sector count from a geometry",
         "Prints the sector count of the geometry: cylinders x heads x sectors per track.",
         With({Geometry("cylinders/heads/sectors per track", true)}),
         {"zxft size --chs 980/16/32", "zxft size --chs 7936/16/63"}},
        {"ls", "TARGET [Z]", 1, 2, "list the zonaris, or one zonari's catalogue",
         "Without Z one line for each of the 36 zonaris; with a zonari letter or digit Z\n"
         "its catalogue, a line a file, then the usage line.",
         With({kFormat, kChs, kJson, kWait}),
         {"zxft ls card.hdf", "zxft ls /dev/sdb R --json"}},
        {"export", "TARGET SEL...", 2, -1, "save selected files to the PC",
         "Saves the selected files as one TAP (a TZX with --tzx), Z80 snapshots or .bin\n"
         "files into DIR (created when missing). SEL: Z:N (slot N from 0), Z:NAME\n"
         "(an exact match first, then one without regard to case), Z:* (every file of\n"
         "zonari Z), * (every file).",
         With({kFormat, kChs,
               Flag("bin", '\0', &CommandLine::bin, "save each file as plain bytes (.bin)"),
               Flag("tzx", '\0', &CommandLine::tzx,
                    "write the tape files as one TZX instead of a TAP"),
               Words("", 'C', "DIR", ValueKind::Path, &CommandLine::folder,
                     "folder to save into (default: the current one)"),
               Flag("stdout", '\0', &CommandLine::toStdout,
                    "write the one selected file to standard output"),
               Flag("overwrite", '\0', &CommandLine::overwrite,
                    "replace PC files of the same name (else they are kept and named)"),
               kWait}),
         {"zxft export card.hdf R:Rocket -C tapes", "zxft export card.hdf '*' --bin -C all"}},
        {"import", "TARGET FILE...", 2, -1, "import PC files into the volume",
         "Imports ZX screens, plain files, TAP and TZX tapes and SNA/Z80 snapshots.\n"
         "Blocks of a TZX that hold only a recorded waveform or no bytes, and blocks of an\n"
         "id newer than this reader knows (stepped over by their length), are reported.\n"
         "FILE - is a tape on standard input, and so is a FIFO (as from <(...)) whose\n"
         "name gives no kind. A .zip, .tar, .tar.gz or .tgz archive gives the files in\n"
         "it, in its order; nothing of it is written on the PC. With -r a folder gives\n"
         "its files and folders, sorted by name. Prints where each file went, as\n"
         "\"rocket.tap: program Rocket -> R:Rocket\" (\"games.zip:rocket.tap: ...\").\n"
         "When some of several files were refused for want of room, and always with\n"
         "--dry-run, a table per zonari follows: files, sectors needed, sectors free,\n"
         "and \"does not fit: 212 KB short\" where they do not fit.",
         With({kFormat, kChs,
               Words("hl-prefix", '\0', "XX", ValueKind::Text, &CommandLine::hlPrefix,
                     "first two letters of the names of headerless blocks"),
               Words("rename-prefix", '\0', "XX", ValueKind::Text, &CommandLine::renamePrefix,
                     "first two letters that make a taken name unique"),
               Flag("recursive", 'r', &CommandLine::recursive,
                    "import the files of folders, and of the folders in them"),
               Flag("dry-run", '\0', &CommandLine::dryRun,
                    "tell what the import would do, and write nothing on the volume"),
               kJson, kYes, kWait}),
         {"zxft import card.hdf rocket.tap", "zcat game.tap.gz | zxft import card.hdf -",
          "zxft import card.hdf games.zip", "zxft import -r card.hdf collection/"}},
        {"erase", "TARGET SEL...", 2, -1, "erase selected files",
         "Erases the selected files; each must be the last of its catalogue when its\n"
         "turn comes, unless --compact moves the files after it down to close the gap.\n"
         "Z:* erases a whole zonari, from its last file to its first.",
         With({kFormat, kChs,
               Flag("compact", '\0', &CommandLine::compact,
                    "erase also a file that is not the last: the files after it move down"),
               kYes, kWait}),
         {"zxft erase card.hdf R:Rocket", "zxft erase card.hdf 'Z:*' --yes"}},
        {"check", "TARGET", 1, 1, "check the volume, and repair what can be mended",
         "Reads the whole volume and prints every fault it finds, one line each, naming\n"
         "the zonari, the file and what is wrong, then the count of faults and of the\n"
         "kilobytes leaked (space between the last file and the next free sector, as an\n"
         "interrupted erase leaves it). Exits 0 when the volume is sound, 1 when damaged.\n"
         "With --repair it then mends what can be mended without losing a file (a table\n"
         "and its copy from the sound one, leaked space given back), each repair said as\n"
         "it is made, and checks again.",
         With({kFormat, kChs, kJson,
               Flag("repair", '\0', &CommandLine::repair,
                    "mend the table copy and give leaked space back (asks first)"),
               Flag("drop-bad-entries", '\0', &CommandLine::dropBad,
                    "with --repair: drop entries outside their zonari or over another, their data saved first"),
               Words("", 'C', "DIR", ValueKind::Path, &CommandLine::folder,
                     "folder the dropped entries' data is saved into (default: the current one)"),
               kYes, kWait}),
         {"zxft check card.hdf", "zxft check card.hdf --repair --yes"}},
        {"guess", "TARGET", 1, 1, "guess sectors per track x heads",
         "Guesses sectors per track x heads from the positions of the zonaris.",
         With({kFormat, kChs, kJson, kWait}),
         {"zxft guess card.raw", "zxft guess /dev/sdb --json"}},
        {"plan", "[TARGET]", 0, 1, "show the default layout plan",
         "Shows the default layout of 36 zonaris for the geometry of TARGET or --chs.",
         With({kFormat, kChs, kDataAt,
               Flag("table", '\0', &CommandLine::table,
                    "one row per zonari: letter, cylinders, entry sectors (for init --plan)"),
               kJson, kWait}),
         {"zxft plan --chs 980/16/32", "zxft plan card.hdf --table > plan.txt"}},
        {"init", "TARGET", 1, 1, "write a new zonari layout",
         "Writes a new layout of 36 zonaris: the default plan, or the rows of FILE in the\n"
         "form plan --table prints.",
         With({kFormat, kChs, kDataAt,
               Words("plan", '\0', "FILE", ValueKind::Path, &CommandLine::planFile,
                     "the plan's rows, as plan --table prints them"),
               Flag("grow", '\0', &CommandLine::grow,
                    "let an image file grow to a plan larger than it (a drive never does)"),
               kYes, kWait}),
         {"zxft init card.hdf --yes", "zxft init /dev/sdb --plan plan.txt"}},
        {"mount", "TARGET DIR", 2, 2, "show the volume as a folder (FUSE)",
         "Mounts the volume on the empty folder DIR: a folder for each zonari with a\n"
         "catalogue, each file as export names and writes it (NAME.tap, NAME.z80, or\n"
         "NAME.bin with --bin), read-only. With --rw a file copied into DIR/import is\n"
         "imported when it is closed, as import does, and rm of a file erases it (the\n"
         "files after it move down, as erase --compact moves them). Returns once\n"
         "mounted; fusermount3 -u DIR ends it. For example:\n"
         "  zxft mount card.hdf /mnt/zx --rw\n"
         "  ls /mnt/zx/A\n"
         "  cp rocket.tap /mnt/zx/import/\n"
         "  fusermount3 -u /mnt/zx",
         With({kFormat, kChs,
               Flag("rw", '\0', &CommandLine::rw,
                    "take new files into DIR/import and erase by rm (holds the volume alone)"),
               Flag("bin", '\0', &CommandLine::bin, "show each file as plain bytes (.bin)"),
               Flag("foreground", '\0', &CommandLine::foreground,
                    "stay until unmounted, and log each import, erase and refusal to stderr"),
               kWait}),
         {"zxft mount card.hdf /mnt/zx", "zxft mount /dev/sdb /mnt/zx --rw --foreground"}},
    };
}

}  // namespace

// Returns a reference to the one table, so callers share it and pointers to its rows stay good.
// Call it from main onwards, not from the initializer of a global in another source file: the
// option constants above may not be set up by then, and the rows copy them.
const std::vector<CommandSyntax>& CommandTables() {
    // A local static is built at the first call and only then, also when several threads arrive
    // together. Being const, the vector never grows afterwards, so its rows do not move in memory.
    static const std::vector<CommandSyntax> tables = MakeTables();
    return tables;
}

// Finds a row by its exact name, with case counting and no abbreviations: "LS" and "l" find
// nothing. The returned pointer refers into the static table, so the caller must not delete it and
// may keep it while the program runs.
const CommandSyntax* FindCommand(const std::string& name) {
    // The loop variable has to be a reference: with a copy, the address returned would die with
    // the loop. Names are unique, so the first match is the only one; "ls" passes seven rows and
    // matches the eighth.
    for (const CommandSyntax& c : CommandTables())
        if (name == c.name) return &c;
    // An unknown name, the empty one included, ends here. The caller must test for null before it
    // reads the row.
    return nullptr;
}

}  // namespace zxft::cli
