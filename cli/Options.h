// The commands of the command line as data: each command's operands, its
// options (name, argument, one help line) and examples. The parser, the
// help texts, the man page and the shell completions all read these tables,
// so they cannot disagree about what a command takes.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/CommandLine.h"

namespace zxft::cli {

// What an option's argument must be; checked before anything is opened.
enum class ValueKind {
    None,    // a flag: takes no argument
    Number,  // a decimal number from minimum to maximum
    Chs,     // C/H/S, three decimal numbers
    Format,  // raw, hdf or hdf256
    Compression,  // gz, xz or zst, kept as the suffix (".gz")
    Text,    // any text, empty too (a prefix)
    Path,    // a file or folder of the PC
};

// The field of the CommandLine an option's value goes to; its type follows
// the option's kind (a flag's bool, a number's uint32_t, a format's int32_t,
// C/H/S, a text or a path).
using OptionField =
    std::variant<bool CommandLine::*, std::optional<uint32_t> CommandLine::*,
                 std::optional<int32_t> CommandLine::*, std::optional<Chs> CommandLine::*,
                 std::optional<std::string> CommandLine::*>;

struct OptionSyntax {
    const char* longName;  // without the dashes; "" when there is only the short form
    char shortName;        // '\0' when there is none
    const char* argument;  // the argument's placeholder in the help ("N"), "" for a flag
    ValueKind kind;
    uint32_t minimum, maximum;  // for ValueKind::Number
    const char* help;           // one line
    bool required;              // the command cannot run without it
    OptionField field;          // where the parser puts it
    // The name it is known by in messages: the long name, else the short letter.
    std::string Key() const;
    // "--chs C/H/S", "-C DIR", "-q, --quiet"
    std::string Spelling() const;
};

struct CommandSyntax {
    const char* name;
    const char* operands;  // "IMAGE DRIVE", "TARGET SEL...", "[TARGET]"
    int minOperands, maxOperands;  // maxOperands -1: any number
    const char* summary;           // one line for the general help
    const char* details;           // the paragraph of `zxft help CMD`
    std::vector<OptionSyntax> options;
    std::vector<const char*> examples;
    // "zxft write IMAGE DRIVE [--format F] ... [-q]"
    std::string Synopsis() const;
    const OptionSyntax* FindLong(const std::string& name) const;
    const OptionSyntax* FindShort(char letter) const;
};

// Every command, in the order of the general help.
const std::vector<CommandSyntax>& CommandTables();
const CommandSyntax* FindCommand(const std::string& name);

// Parses argv[first..] against the command's table into out: every option
// must be one of the command's own and take its argument of the right kind,
// which is converted and range-checked into the option's field; a required
// option must be there and the operands must number within the command's
// bounds (none of that is checked with --help). This is the only place a
// command line is checked. On failure, error holds the line to print after
// "zxft CMD: " (e.g. "unknown option '--verfy'; did you mean --verify?").
bool ParseCommandLine(const CommandSyntax& command, int argc, char** argv, int first,
                      CommandLine& out, std::string& error);

// The word --format takes for a format: "raw", "hdf", "hdf256".
const char* FormatWord(int32_t format);

// The nearest of the command's long options to a mistyped one, "" when none
// is close.
std::string ClosestOption(const CommandSyntax& command, const std::string& typed);
// The nearest of the names to a mistyped one, "" when none is close.
std::string ClosestName(const std::vector<std::string>& names, const std::string& typed);

// `zxft help CMD` and `zxft --help`.
std::string CommandHelp(const CommandSyntax& command);
std::string GeneralHelp();

}  // namespace zxft::cli
