/*
 * Generates the man page and the bash and zsh completion scripts as strings. All three walk
 * CommandTables(), so a command or option added there turns up in each of them without a change
 * here. Text passes through the escaping helper of its target on the way out: Roff for the man
 * page, Quoted for shell words, ZshHelp for option descriptions. The literal pieces between those
 * calls are already written in the target's syntax and must not be escaped again.
 */
#include "cli/Docs.h"

#include <initializer_list>
#include <sstream>
#include <vector>

#include "cli/Json.h"
#include "cli/Options.h"

#ifndef ZXFT_VERSION
// Must be a string literal, because ManPage joins it to its neighbours at compile time. The
// dispatcher has the same fallback for --version.
#define ZXFT_VERSION "0.0.0"
#endif

namespace zxft::cli {

namespace {

// Text as roff prints it: backslashes and dashes literal, no line taken for
// a request because it starts with a dot or a quote.
std::string Roff(const std::string& text) {
    // Works one character at a time: "-C" becomes "\-C", and "\\.\PhysicalDriveN" becomes
    // "\e\e.\ePhysicalDriveN". Text that is already escaped would have its backslashes escaped a
    // second time, so call this once for each piece.
    std::string out;
    // The start of the text counts as a line start, since the caller may put it at the beginning
    // of a line. Where it follows a request such as ".B " the extra "\&" prints nothing and has no
    // width.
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
    // A single quote cannot be escaped inside single quotes, so the string is closed, an escaped
    // quote added and the string opened again: it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Help text inside a zsh option description: brackets and colons mean something there.
std::string ZshHelp(const std::string& text) {
    // For example "a: [b]" becomes "a\: \[b\]". This protects the text from _arguments only; the
    // caller still wraps the whole description in Quoted for the shell, in that order.
    std::string out;
    for (char c : text) {
        if (c == '[' || c == ']' || c == ':' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// The long form comes first when there is one, then the short one. An empty longName or a zero
// shortName means that the form does not exist, so the result can hold a single entry;
// ZshCompletion tests the size for that.
std::vector<std::string> Spellings(const OptionSyntax& o) {
    std::vector<std::string> s;
    if (*o.longName) s.push_back(std::string("--") + o.longName);
    if (o.shortName) s.push_back(std::string("-") + o.shortName);
    return s;
}

// What completes an option's argument: words, files or folders, or nothing.
// compgen prints one candidate a line; mapfile keeps a name with spaces one
// word, where COMPREPLY=($(compgen ...)) would split it.
std::string BashValues(const OptionSyntax& o) {
    // The result is a bash statement pasted into the script, where $cur is the word being typed. A
    // short-only -C completes folders, other paths complete files. The default clears COMPREPLY,
    // so that a value with no known candidates gets no file names offered.
    switch (o.kind) {
        case ValueKind::Format: return "mapfile -t COMPREPLY < <(compgen -W 'raw hdf hdf256' -- \"$cur\")";
        case ValueKind::Compression: return "mapfile -t COMPREPLY < <(compgen -W 'gz xz zst' -- \"$cur\")";
        case ValueKind::Path:
            return o.shortName == 'C' && !*o.longName ? "mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")"
                                                       : "mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")";
        default: return "COMPREPLY=()";
    }
}

std::string ZshValues(const OptionSyntax& o) {
    // The result is the tail of an _arguments description, ":message:action". A flag adds nothing,
    // which tells zsh that no value follows. The action of a single space shows the message but
    // offers no candidates, and "_files -/" offers folders only.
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

// A list of TERM and its text, as .TP paragraphs.
struct Term {
    const char* term;
    const char* text;
};
// The term becomes the tag on the .B line, so it must stay on one line; the text may span several.
// The newline after the text is added here, so entries are written without a final one.
void TermList(std::ostringstream& m, std::initializer_list<Term> terms) {
    for (const Term& t : terms) m << ".TP\n.B " << Roff(t.term) << "\n" << Roff(t.text) << "\n";
}

// Indented lines printed as they are, for commands to type.
void Verbatim(std::ostringstream& m, std::initializer_list<const char*> lines) {
    // .nf stops roff from filling the lines into a paragraph and .RS indents them. They are closed
    // in reverse order, otherwise the rest of the page would keep the layout.
    m << ".RS\n.nf\n";
    for (const char* l : lines) m << Roff(l) << "\n";
    m << ".fi\n.RE\n";
}

}  // namespace

std::string ManPage() {
    std::ostringstream m;
    // The date field of .TH is left empty, so the page changes only with the version, the tables
    // and the texts.
    m << ".TH ZXFT 1 \"\" \"zxft " ZXFT_VERSION "\" \"User Commands\"\n"
      << ".SH NAME\nzxft \\- move data between a PC and ZX Spectrum IDE disks\n"
      << ".SH SYNOPSIS\n.B zxft\n.I COMMAND\n.RI [ options ]\n.br\n"
      << ".B zxft help\n.RI [ COMMAND ]\n.br\n.B zxft \\-\\-version\n"
      << ".SH DESCRIPTION\n"
      << Roff("zxft reads and writes the IDE hard disks and CompactFlash cards of ZX Spectrum\n"
              "IDE interfaces, and the images of them: it copies a drive into a RAW, HDF or\n"
              "HDF256 image and back, converts images, lists, exports, imports and erases the\n"
              "files of a Zonari DoS volume, and plans and writes a new zonari layout. Each\n"
              "command does one step and ends with an exit status, for the shell and for\n"
              "scripts; the desktop program zxft-gui.exe does the same on Windows.\n")
      << ".PP\n"
      << Roff("Raw access to a drive needs the rights to open it: run zxft as root, or as a\n"
              "member of the group \"disk\". An image made with sudo belongs to root.\n")
      << ".SH OPERANDS\n";
    // Every name the synopses use, before the first of them.
    TermList(m, {
        {"TARGET", "An image file or a drive: a block device such as /dev/sdb (on Windows 0 to\n"
                   "9 or \\\\.\\PhysicalDriveN)."},
        {"IMAGE", "An image file: RAW (the sectors one after the other), HDF or HDF256 (a\n"
                  "header, then the sectors; HDF256 keeps 256 bytes a sector, for the 8-bit\n"
                  "interfaces that use every other byte of a 512-byte sector).\n"
                  "A name ending in .gz, .xz or .zst is read and written compressed."},
        {"SOURCE, DRIVE", "The drive, or image, that read copies from and write copies onto."},
        {"Z", "A zonari: one of the 36 areas of a Zonari DoS volume, named by a letter A to\n"
              "Z or a digit 0 to 9. A file goes to the zonari of its name's first letter."},
        {"SEL", "The files a command works on: Z:N (slot N of zonari Z, counted from 0),\n"
                "Z:NAME (an exact match first, then one without regard to case), Z:* (every\n"
                "file of zonari Z) or * (every file). Quote * from the shell: 'R:*'."},
        {"FILE", "A file of the PC: a TAP or TZX tape, an SNA or Z80 snapshot, a screen or\n"
                 "plain bytes; - is a tape on standard input."},
    });
    // Each command becomes a subsection: its synopsis as the heading, the details, one tagged
    // paragraph for each option, then the examples set line by line.
    m << ".SH COMMANDS\n";
    for (const CommandSyntax& c : CommandTables()) {
        m << ".SS \"" << Roff(c.Synopsis()) << "\"\n" << Roff(c.details) << "\n";
        for (const OptionSyntax& o : c.options) {
            m << ".TP\n.B " << Roff(o.Spelling()) << "\n" << Roff(o.help) << "\n";
        }
        m << ".PP\nExamples:\n.RS\n.nf\n";
        for (const char* e : c.examples) m << Roff(e) << "\n";
        m << ".fi\n.RE\n";
    }
    // The closing .fi is written straight after the JSON text, which therefore has to end with a
    // newline; otherwise .fi would be printed as part of its last line.
    m << ".SH JSON OUTPUT\n.nf\n" << Roff(JsonHelp()) << ".fi\n";
    m << ".SH EXIT STATUS\n";
    TermList(m, {
        {"0", "The command did what it was asked."},
        {"1", "It was refused or failed: a file or drive that cannot be opened, read or\n"
              "written, a medium that does not hold what the command needs, a question\n"
              "answered no. The message on standard error says which."},
        {"2", "The command line is wrong: an unknown command or option, a missing or\n"
              "malformed value, too few or too many operands."},
        {"130", "Interrupted by Ctrl-C, after the text of what was moved."},
    });
    m << ".SH FILES\n";
    TermList(m, {
        {"/dev/sd*", "The drives; a card reader's card is one of them. zxft drives lists the\n"
                     "whole disks with their sizes and names."},
        {"/sys/block", "Where zxft drives finds the whole disks, their sizes and models."},
        {"/proc/self/mounts", "The mounted filesystems: write refuses a drive with a mounted\n"
                              "partition unless told --force."},
        {"/usr/share/doc/zxft/help/help.htm", "The manual of the desktop program, which explains\n"
                                              "the image formats and the zonari layout."},
    });
    m << ".SH EXAMPLES\n"
      << Roff("Copy a card into an image, then look at its zonaris and the files of zonari R:\n");
    Verbatim(m, {"sudo zxft read /dev/sdb card.hdf", "zxft ls card.hdf", "zxft ls card.hdf R"});
    m << ".PP\n" << Roff("Save the files of zonari R into tapes/, and import a tape:\n");
    Verbatim(m, {"zxft export card.hdf 'R:*' -C tapes", "zxft import card.hdf rocket.tap"});
    m << ".PP\n" << Roff("Write the image back onto the card and read every sector back:\n");
    Verbatim(m, {"sudo zxft write card.hdf /dev/sdb --verify"});
    m << ".PP\n" << Roff("Make a new image with the default layout of 36 zonaris:\n");
    Verbatim(m, {"zxft create new.hdf --chs 980/16/32", "zxft init new.hdf --yes"});
    m << ".SH SEE ALSO\n.BR createhdf (1),\n.BR raw2hdf (1),\n.BR tzxlist (1)\n";
    return m.str();
}

// The script completes the first word from the command names. After that it picks a branch by
// command, which sets the option list and whether files are offered, and returns early when the
// previous word is an option awaiting a value.
std::string BashCompletion() {
    std::ostringstream b;
    std::string names;
    for (const CommandSyntax& c : CommandTables()) names += std::string(names.empty() ? "" : " ") + c.name;
    b << "# bash completion for zxft, made from its command tables\n"
      << "_zxft() {\n"
      << "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
      << "    if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
      << "        mapfile -t COMPREPLY < <(compgen -W " << Quoted(names + " help --help --version")
      << " -- \"$cur\")\n"
      << "        return\n"
      << "    fi\n"
      << "    local options= files=yes\n"
      << "    case ${COMP_WORDS[1]} in\n"
      << "        help)\n"
      << "            [ \"$COMP_CWORD\" -eq 2 ] && mapfile -t COMPREPLY < <(compgen -W " << Quoted(names + " json")
      << " -- \"$cur\")\n"
      << "            return ;;\n";
    // One case branch for each command. The names and patterns go in unquoted, so they must be
    // plain words to the shell.
    for (const CommandSyntax& c : CommandTables()) {
        std::string words;
        for (const OptionSyntax& o : c.options)
            for (const std::string& s : Spellings(o)) words += (words.empty() ? "" : " ") + s;
        b << "        " << c.name << ")\n"
          << "            options=" << Quoted(words) << "\n";
        // A command without operands takes no file names: only its options.
        if (c.maxOperands == 0) b << "            files=\n";
        b << "            case $prev in\n";
        for (const OptionSyntax& o : c.options) {
            // Flags get no pattern: after one of them the next word is an ordinary option or
            // operand, which the common code at the end completes.
            if (o.kind == ValueKind::None) continue;
            // Both spellings share one branch: an option with the long name x and the letter y
            // gives "--x|-y)".
            std::string pattern;
            for (const std::string& s : Spellings(o)) pattern += (pattern.empty() ? "" : "|") + s;
            b << "                " << pattern << ") " << BashValues(o) << "; return ;;\n";
        }
        b << "            esac ;;\n";
    }
    // Reached when no value is pending. A word starting with a dash gets options, and so does any
    // word of a command that cleared files; otherwise file names are offered. With -o filenames,
    // readline treats the results as file names, adding a slash to folders and quoting spaces.
    b << "        *) return ;;\n"
      << "    esac\n"
      << "    if [[ $cur == -* || -z $files ]]; then\n"
      << "        mapfile -t COMPREPLY < <(compgen -W \"$options\" -- \"$cur\")\n"
      << "    else\n"
      << "        mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
      << "    fi\n"
      << "}\n"
      << "complete -o filenames -F _zxft zxft\n";
    return b.str();
}

// The second word is completed from the list of commands. For later words the script shifts the
// program name away and lowers CURRENT to match, so that _arguments sees the command as if it were
// the program and counts its operands from there.
std::string ZshCompletion() {
    std::ostringstream z;
    z << "#compdef zxft\n# zsh completion for zxft, made from its command tables\n\n"
      << "_zxft() {\n"
      << "    local -a commands\n"
      << "    commands=(\n";
    // _describe splits an entry at its first unescaped colon into name and description, so a
    // command name must not contain one.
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
        // -s lets single-letter options be stacked behind one dash. Each description that follows
        // begins with a backslash and a newline, which keeps the whole call one shell command.
        z << "        " << c.name << ")\n            _arguments -s";
        for (const OptionSyntax& o : c.options) {
            const std::string help = "[" + ZshHelp(o.help) + "]" + ZshValues(o);
            const std::vector<std::string> s = Spellings(o);
            if (s.size() == 2) {
                // The list in parentheses names the options that are no longer offered once this
                // one is given. With both spellings in it, using either hides both: '(--x
                // -y)--x[help]' and '(--x -y)-y[help]'.
                const std::string group = "(" + s[0] + " " + s[1] + ")";
                z << " \\\n                " << Quoted(group + s[0] + help) << " "
                  << Quoted(group + s[1] + help);
            } else {
                // With a single spelling there is no counterpart to exclude, so the list is left
                // out.
                z << " \\\n                " << Quoted(s[0] + help);
            }
        }
        // Files only where the command takes operands: drives and size take none.
        if (c.maxOperands != 0) z << " \\\n                '*:file:_files'";
        z << " ;;\n";
    }
    // zsh autoloads the file as the body of _zxft, so the first completion runs this text, which
    // only defines the function. The call at the end makes that first attempt produce candidates
    // too.
    z << "    esac\n}\n\n_zxft \"$@\"\n";
    return z.str();
}

}  // namespace zxft::cli
