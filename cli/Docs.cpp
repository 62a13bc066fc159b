#include "cli/Docs.h"

#include <sstream>
#include <vector>

#include "cli/Json.h"
#include "cli/Options.h"

#ifndef ZXFT_VERSION
#define ZXFT_VERSION "0.0.0"
#endif

namespace zxft::cli {

namespace {

// Text as roff prints it: backslashes and dashes literal, no line taken for
// a request because it starts with a dot or a quote.
std::string Roff(const std::string& text) {
    std::string out;
    bool lineStart = true;
    for (char c : text) {
        if (lineStart && (c == '.' || c == '\'')) out += "\\&";
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
        lineStart = c == '\n';
    }
    return out;
}

// A word of shell text in single quotes.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Help text inside a zsh option description: brackets and colons mean something there.
std::string ZshHelp(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '[' || c == ']' || c == ':' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

std::vector<std::string> Spellings(const OptionSyntax& o) {
    std::vector<std::string> s;
    if (*o.longName) s.push_back(std::string("--") + o.longName);
    if (o.shortName) s.push_back(std::string("-") + o.shortName);
    return s;
}

// What completes an option's argument: words, files or folders, or nothing.
std::string BashValues(const OptionSyntax& o) {
    switch (o.kind) {
        case ValueKind::Format: return "COMPREPLY=($(compgen -W 'raw hdf hdf256' -- \"$cur\"))";
        case ValueKind::Compression: return "COMPREPLY=($(compgen -W 'gz xz zst' -- \"$cur\"))";
        case ValueKind::Path:
            return o.shortName == 'C' && !*o.longName ? "COMPREPLY=($(compgen -d -- \"$cur\"))"
                                                       : "COMPREPLY=($(compgen -f -- \"$cur\"))";
        default: return "COMPREPLY=()";
    }
}

std::string ZshValues(const OptionSyntax& o) {
    switch (o.kind) {
        case ValueKind::Format: return std::string(":") + o.argument + ":(raw hdf hdf256)";
        case ValueKind::Compression: return std::string(":") + o.argument + ":(gz xz zst)";
        case ValueKind::Path:
            return std::string(":") + o.argument +
                   (o.shortName == 'C' && !*o.longName ? ":_files -/" : ":_files");
        case ValueKind::None: return "";
        default: return std::string(":") + o.argument + ": ";
    }
}

}  // namespace

std::string ManPage() {
    std::ostringstream m;
    m << ".TH ZXFT 1 \"\" \"zxft " ZXFT_VERSION "\" \"User Commands\"\n"
      << ".SH NAME\nzxft \\- move data between a PC and ZX Spectrum IDE disks\n"
      << ".SH SYNOPSIS\n.B zxft\n.I COMMAND\n.RI [ options ]\n.br\n"
      << ".B zxft help\n.RI [ COMMAND ]\n.br\n.B zxft \\-\\-version\n"
      << ".SH DESCRIPTION\n"
      << Roff("zxft reads and writes the IDE hard disks and CompactFlash cards of ZX Spectrum\n"
              "IDE interfaces, and the images of them: it copies a drive into a RAW, HDF or\n"
              "HDF256 image and back, converts images, lists, exports, imports and erases the\n"
              "files of a Zonari DoS volume, and plans and writes a new zonari layout. It does\n"
              "what the desktop program zxft-gui.exe does, for scripts and for Linux and macOS.\n")
      << ".PP\n"
      << Roff("A TARGET is an image file or a drive: 0 to 9 or \\\\.\\PhysicalDriveN on Windows,\n"
              "a block device such as /dev/sdb elsewhere. Raw access to a drive needs the\n"
              "rights to open it (root, or a member of the group \"disk\").\n")
      << ".SH COMMANDS\n";
    for (const CommandSyntax& c : CommandTables()) {
        m << ".SS \"" << Roff(c.Synopsis()) << "\"\n" << Roff(c.details) << "\n";
        for (const OptionSyntax& o : c.options) {
            m << ".TP\n.B " << Roff(o.Spelling()) << "\n" << Roff(o.help) << "\n";
        }
        m << ".PP\nExamples:\n.RS\n.nf\n";
        for (const char* e : c.examples) m << Roff(e) << "\n";
        m << ".fi\n.RE\n";
    }
    m << ".SH JSON OUTPUT\n.nf\n" << Roff(JsonHelp()) << ".fi\n";
    m << ".SH EXIT STATUS\n.TP\n.B 0\ndone\n.TP\n.B 1\nrefused or failed\n.TP\n.B 2\nusage error\n"
      << ".TP\n.B 130\ninterrupted by Ctrl-C (after the text of what was moved)\n"
      << ".SH SEE ALSO\n.BR createhdf (1),\n.BR raw2hdf (1),\n.BR tzxlist (1)\n";
    return m.str();
}

std::string BashCompletion() {
    std::ostringstream b;
    std::string names;
    for (const CommandSyntax& c : CommandTables()) names += std::string(names.empty() ? "" : " ") + c.name;
    b << "# bash completion for zxft, made from its command tables\n"
      << "_zxft() {\n"
      << "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
      << "    if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
      << "        COMPREPLY=($(compgen -W " << Quoted(names + " help --help --version")
      << " -- \"$cur\"))\n"
      << "        return\n"
      << "    fi\n"
      << "    local options=\n"
      << "    case ${COMP_WORDS[1]} in\n"
      << "        help)\n"
      << "            [ \"$COMP_CWORD\" -eq 2 ] && COMPREPLY=($(compgen -W " << Quoted(names + " json")
      << " -- \"$cur\"))\n"
      << "            return ;;\n";
    for (const CommandSyntax& c : CommandTables()) {
        std::string words;
        for (const OptionSyntax& o : c.options)
            for (const std::string& s : Spellings(o)) words += (words.empty() ? "" : " ") + s;
        b << "        " << c.name << ")\n"
          << "            options=" << Quoted(words) << "\n"
          << "            case $prev in\n";
        for (const OptionSyntax& o : c.options) {
            if (o.kind == ValueKind::None) continue;
            std::string pattern;
            for (const std::string& s : Spellings(o)) pattern += (pattern.empty() ? "" : "|") + s;
            b << "                " << pattern << ") " << BashValues(o) << "; return ;;\n";
        }
        b << "            esac ;;\n";
    }
    b << "        *) return ;;\n"
      << "    esac\n"
      << "    if [[ $cur == -* ]]; then\n"
      << "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
      << "    else\n"
      << "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
      << "    fi\n"
      << "}\n"
      << "complete -o filenames -F _zxft zxft\n";
    return b.str();
}

std::string ZshCompletion() {
    std::ostringstream z;
    z << "#compdef zxft\n# zsh completion for zxft, made from its command tables\n\n"
      << "_zxft() {\n"
      << "    local -a commands\n"
      << "    commands=(\n";
    for (const CommandSyntax& c : CommandTables())
        z << "        " << Quoted(std::string(c.name) + ":" + c.summary) << "\n";
    z << "        'help:show the help of zxft or of one command'\n"
      << "    )\n"
      << "    if (( CURRENT == 2 )); then\n"
      << "        _describe -t commands 'zxft command' commands\n"
      << "        _arguments '--help[show the help]' '--version[show the version]'\n"
      << "        return\n"
      << "    fi\n"
      << "    local command=$words[2]\n"
      << "    shift words\n"
      << "    (( CURRENT-- ))\n"
      << "    case $command in\n"
      << "        help) _describe -t commands 'zxft command' commands ;;\n";
    for (const CommandSyntax& c : CommandTables()) {
        z << "        " << c.name << ")\n            _arguments -s";
        for (const OptionSyntax& o : c.options) {
            const std::string help = "[" + ZshHelp(o.help) + "]" + ZshValues(o);
            const std::vector<std::string> s = Spellings(o);
            if (s.size() == 2) {
                const std::string group = "(" + s[0] + " " + s[1] + ")";
                z << " \\\n                " << Quoted(group + s[0] + help) << " "
                  << Quoted(group + s[1] + help);
            } else {
                z << " \\\n                " << Quoted(s[0] + help);
            }
        }
        z << " \\\n                '*:file:_files' ;;\n";
    }
    z << "    esac\n}\n\n_zxft \"$@\"\n";
    return z.str();
}

}  // namespace zxft::cli
