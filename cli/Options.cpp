// The strict parser over the command tables, and the help made from them.
#include "cli/Options.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "common/AppState.h"
#include "common/Decimal.h"
#include "platform/CompressedStorage.h"

#ifndef ZXFT_VERSION
#define ZXFT_VERSION "0.0.0"
#endif

namespace zxft::cli {

std::string OptionSyntax::Key() const {
    return *longName ? std::string(longName) : std::string(1, shortName);
}

std::string OptionSyntax::Spelling() const {
    std::string s;
    if (shortName) s = std::string("-") + shortName;
    if (*longName) s += (s.empty() ? "--" : ", --") + std::string(longName);
    if (*argument) s += std::string(" ") + argument;
    return s;
}

std::string CommandSyntax::Synopsis() const {
    std::string s = std::string("zxft ") + name;
    if (*operands) s += std::string(" ") + operands;
    for (const OptionSyntax& o : options) {
        if (o.Key() == "help") continue;
        std::string one = o.shortName ? std::string("-") + o.shortName : "--" + std::string(o.longName);
        if (*o.argument) one += std::string(" ") + o.argument;
        s += o.required ? " " + one : " [" + one + "]";
    }
    return s;
}

const OptionSyntax* CommandSyntax::FindLong(const std::string& n) const {
    for (const OptionSyntax& o : options)
        if (*o.longName && n == o.longName) return &o;
    return nullptr;
}

const OptionSyntax* CommandSyntax::FindShort(char letter) const {
    for (const OptionSyntax& o : options)
        if (o.shortName == letter) return &o;
    return nullptr;
}

namespace {

// Optimal string alignment distance: a swapped pair of letters ("jsno")
// counts as one slip, as people type.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

bool ParseNumber(const std::string& text, uint64_t& value) {
    return ParseDecimal(text, 19, UINT64_MAX, value);
}

// C/H/S: three decimal numbers of 32 bits.
bool ParseChs(const std::string& text, Chs& chs) {
    uint64_t v[3];
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t slash = text.find('/', start);
        const bool last = i == 2;
        if (last != (slash == std::string::npos)) return false;
        const std::string part = text.substr(start, last ? std::string::npos : slash - start);
        if (!ParseNumber(part, v[i]) || v[i] > 0xFFFFFFFFu) return false;
        start = slash + 1;
    }
    chs = Chs{static_cast<uint32_t>(v[0]), static_cast<uint32_t>(v[1]), static_cast<uint32_t>(v[2])};
    return true;
}

struct FormatWordOf {
    const char* word;
    int32_t format;
};
constexpr FormatWordOf kFormatWords[] = {
    {"raw", kFormatRaw}, {"hdf", kFormatHdf}, {"hdf256", kFormatHdf256}};

bool ParseFormat(const std::string& text, int32_t& format) {
    for (const FormatWordOf& f : kFormatWords) {
        if (text == f.word) {
            format = f.format;
            return true;
        }
    }
    return false;
}

// The argument converted into the option's field; "" when it fits, else why not.
std::string StoreValue(const OptionSyntax& o, const std::string& value, CommandLine& out) {
    switch (o.kind) {
        case ValueKind::Number: {
            uint64_t v = 0;
            if (!ParseNumber(value, v))
                return "takes a number, not '" + value + "'";
            if (v < o.minimum || v > o.maximum)
                return "takes a number from " + std::to_string(o.minimum) + " to " +
                       std::to_string(o.maximum) + ", not " + value;
            out.*std::get<std::optional<uint32_t> CommandLine::*>(o.field) = static_cast<uint32_t>(v);
            return "";
        }
        case ValueKind::Chs: {
            Chs chs;
            if (!ParseChs(value, chs)) return "takes C/H/S (three numbers), not '" + value + "'";
            out.*std::get<std::optional<Chs> CommandLine::*>(o.field) = chs;
            return "";
        }
        case ValueKind::Format: {
            int32_t f = 0;
            if (!ParseFormat(value, f)) return "takes raw, hdf or hdf256, not '" + value + "'";
            out.*std::get<std::optional<int32_t> CommandLine::*>(o.field) = f;
            return "";
        }
        case ValueKind::Compression:
            if (value != "gz" && value != "xz" && value != "zst")
                return "takes gz, xz or zst, not '" + value + "'";
            out.*std::get<std::optional<std::string> CommandLine::*>(o.field) = "." + value;
            return "";
        case ValueKind::Text:
            // An empty prefix is a prefix: the names then begin with the counter.
            out.*std::get<std::optional<std::string> CommandLine::*>(o.field) = value;
            return "";
        case ValueKind::Path:
            if (value.empty()) return "takes a non-empty " + std::string(o.argument);
            out.*std::get<std::optional<std::string> CommandLine::*>(o.field) = value;
            return "";
        case ValueKind::None: return "";
    }
    return "";
}

}  // namespace

std::string ClosestName(const std::vector<std::string>& names, const std::string& typed) {
    std::string best;
    std::size_t bestDistance = 0;
    for (const std::string& n : names) {
        std::size_t d = EditDistance(typed, n);
        // A start of a name ("--verif") is as close as a slip.
        if (typed.size() >= 2 && n.size() > typed.size() && n.compare(0, typed.size(), typed) == 0)
            d = std::min<std::size_t>(d, 1);
        if (best.empty() || d < bestDistance) {
            best = n;
            bestDistance = d;
        }
    }
    const std::size_t allowed = typed.size() <= 3 ? 1 : 2;
    return !best.empty() && bestDistance <= allowed ? best : std::string();
}

std::string ClosestOption(const CommandSyntax& command, const std::string& typed) {
    std::vector<std::string> names;
    for (const OptionSyntax& o : command.options)
        if (*o.longName) names.emplace_back(o.longName);
    return ClosestName(names, typed);
}

const char* FormatWord(int32_t format) {
    for (const FormatWordOf& f : kFormatWords)
        if (f.format == format) return f.word;
    return "";
}

bool ParseCommandLine(const CommandSyntax& command, int argc, char** argv, int first,
                      CommandLine& out, std::string& error) {
    auto unknown = [&](const std::string& spelled, const std::string& name) {
        error = "unknown option '" + spelled + "'";
        const std::string near = ClosestOption(command, name);
        if (!near.empty()) error += "; did you mean --" + near + "?";
        return false;
    };
    // Each option's argument as typed: the same one twice is no conflict.
    std::map<std::string, std::string> given;
    for (int i = first; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") {
            for (++i; i < argc; ++i) out.operands.emplace_back(argv[i]);
            break;
        }
        // "-" alone is an operand: standard input.
        if (a.size() < 2 || a[0] != '-') {
            out.operands.push_back(a);
            continue;
        }
        const OptionSyntax* syntax = nullptr;
        std::string spelled = a, value;
        bool hasValue = false;
        if (a.compare(0, 2, "--") == 0) {
            std::string name = a.substr(2);
            if (auto eq = name.find('='); eq != std::string::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
                spelled = "--" + name;
                hasValue = true;
            }
            syntax = command.FindLong(name);
            if (!syntax) return unknown(spelled, name);
        } else {
            syntax = command.FindShort(a[1]);
            spelled = a.substr(0, 2);
            if (!syntax) return unknown(spelled, a.substr(1));
            // -CDIR: the argument joined to the letter.
            if (a.size() > 2) {
                if (!*syntax->argument) return unknown(a, a.substr(1));
                value = a.substr(2);
                hasValue = true;
            }
        }
        if (syntax->kind == ValueKind::None) {
            if (hasValue) {
                error = "option " + spelled + " takes no argument";
                return false;
            }
            out.*std::get<bool CommandLine::*>(syntax->field) = true;
            continue;
        }
        if (!hasValue) {
            if (i + 1 >= argc) {
                error = "option " + spelled + " needs " + syntax->argument;
                return false;
            }
            value = argv[++i];
        }
        if (const std::string why = StoreValue(*syntax, value, out); !why.empty()) {
            error = "option " + spelled + " " + why;
            return false;
        }
        if (given.count(syntax->Key()) && given[syntax->Key()] != value) {
            error = "option " + spelled + " is given twice";
            return false;
        }
        given[syntax->Key()] = value;
    }
    if (out.help) return true;
    for (const OptionSyntax& o : command.options) {
        if (o.required && !given.count(o.Key())) {
            error = "missing option --" + std::string(o.longName) + " " + o.argument;
            return false;
        }
    }
    const int n = static_cast<int>(out.operands.size());
    if (n < command.minOperands) {
        error = std::string("missing ") + command.operands + " (usage: " + command.name + " " +
                command.operands + ")";
        return false;
    }
    if (command.maxOperands >= 0 && n > command.maxOperands) {
        error = "surplus argument '" + out.operands[static_cast<std::size_t>(command.maxOperands)] +
                "'" + (*command.operands ? std::string(" (usage: ") + command.name + " " +
                                               command.operands + ")"
                                         : std::string(" (") + command.name + " takes no operands)");
        return false;
    }
    return true;
}

std::string CommandHelp(const CommandSyntax& c) {
    std::ostringstream h;
    h << "Usage: " << c.Synopsis() << "\n\n" << c.details << "\n\nOptions:\n";
    std::size_t width = 0;
    for (const OptionSyntax& o : c.options) width = std::max(width, o.Spelling().size());
    for (const OptionSyntax& o : c.options) {
        const std::string s = o.Spelling();
        h << "  " << s << std::string(width - s.size() + 2, ' ') << o.help << "\n";
    }
    h << "\nExamples:\n";
    for (const char* e : c.examples) h << "  " << e << "\n";
    return h.str();
}

namespace {

// The compressed kinds this build reads and writes: ".gz, .xz, .zst".
std::string CompressedKinds() {
    std::string kinds;
    for (const char* suffix : {".gz", ".xz", ".zst"})
        if (CompressionBuiltIn(suffix)) kinds += (kinds.empty() ? "" : ", ") + std::string(suffix);
    return kinds.empty() ? "none" : kinds;
}

}  // namespace

std::string GeneralHelp() {
    std::ostringstream h;
    h << "zxft " ZXFT_VERSION " - move data between a PC and ZX Spectrum IDE disks\n\n"
         "Usage: zxft COMMAND [options]\n\nCommands:\n";
    for (const CommandSyntax& c : CommandTables()) h << "  " << c.Synopsis() << "\n";
    h << "\nTARGET is an image file or a drive (0 to 9 or \\\\.\\PhysicalDriveN on Windows,\n"
         "a block device such as /dev/sdb elsewhere). An image name ending in .gz is read\n"
         "and written compressed, as a stream (read into it; info, ls, export, convert\n"
         "and write from it); so are .xz and .zst where this build has liblzma and\n"
         "libzstd (this build: " << CompressedKinds() << ").\n\n"
         "Exit status: 0 done, 1 refused or failed, 2 usage error, 130 interrupted.\n"
         "zxft help COMMAND (or zxft COMMAND --help) shows one command's options and\n"
         "examples; zxft help json the shape of --json output; zxft --version the version.\n";
    return h.str();
}

}  // namespace zxft::cli
