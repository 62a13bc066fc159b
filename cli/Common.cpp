/*
 * Turns what commands have to say into lines on stdout or stderr and into exit codes. The
 * dispatcher sets two process-wide values first, the command name and the quiet flag; the prefix
 * of messages is built from the name. Failures funnel through ReportText, which returns
 * kExitFailed so that a caller can return its result directly, while Show walks a finished Outcome
 * and takes its exit code from the failed flag alone.
 */
#include <algorithm>
#include <cstdio>
#include <iostream>

#include "cli/Cli.h"

namespace zxft::cli {

namespace {
std::string& CurrentCommand() {
    static std::string name;
    return name;
}
// Read by Note alone: failures and questions are printed under -q too.
bool& Quiet() {
    static bool quiet = false;
    return quiet;
}
}  // namespace

void SetQuiet(bool quiet) { Quiet() = quiet; }

void Note(const std::string& text) {
    if (Quiet()) return;
    // Flushed first so that earlier stdout text comes before this line when both streams share a
    // terminal or a file.
    std::fflush(stdout);
    std::cerr << CommandPrefix() << ": " << text << std::endl;
}

void SetCommandName(const std::string& name) { CurrentCommand() = name; }

// Gives "zxft" until a command name is set, then for example "zxft read".
std::string CommandPrefix() {
    return CurrentCommand().empty() ? std::string("zxft") : "zxft " + CurrentCommand();
}

int Failed(const std::string& text) { return ReportText(CommandPrefix(), text); }

namespace {
std::string WithDesktopText(const std::string& text, const std::string& desktop) {
    return desktop.empty() ? text : text + " (" + desktop + ")";
}
}  // namespace

int FailedWith(const std::string& text, Msg desktop) {
    const MsgText& m = MessageFor(desktop);
    return Failed(WithDesktopText(text, std::string(m.caption) + ": " + m.text));
}

int Report(Msg code, const std::string& caption) {
    const MsgText& m = MessageFor(code);
    return ReportText(caption.empty() ? m.caption : caption, m.text);
}

int ReportText(const std::string& caption, const std::string& text) {
    std::fflush(stdout);
    // Every failure is one line that says which command it is; a box of
    // the desktop program follows as its caption and text.
    const std::string prefix = CommandPrefix();
    // Failed passes the prefix itself as the caption; it is dropped here so that the line does not
    // begin "zxft read: zxft read: ".
    std::cerr << prefix << ": " << (caption == prefix ? std::string() : caption + ": ") << text
              << std::endl;
    return kExitFailed;
}

int Show(const Outcome& o) {
    if (o.status) std::cout << *o.status << std::endl;
    for (const Notice& n : o.notices) {
        // News without an icon goes through std::cout, so the buffer swapped in for -q swallows
        // it.
        if (MessageFor(n.code).icon == MbIcon::None) {
            std::cout << MessageFor(n.code).text << std::endl;
            continue;
        }
        if (!n.detail.empty()) {
            // The detail names the file and the cause: one line, the box's
            // own words after it.
            const std::string text = n.text.empty() ? MessageFor(n.code).text : n.text;
            const std::string caption = n.caption.empty() ? MessageFor(n.code).caption : n.caption;
            Failed(WithDesktopText(n.detail, caption + ": " + text.substr(0, text.find('\n'))));
            continue;
        }
        if (!n.text.empty()) {
            // A text of several lines: each line under the caption.
            const std::string caption = n.caption.empty() ? MessageFor(n.code).caption : n.caption;
            for (std::size_t at = 0; at <= n.text.size();) {
                // Without a further newline find gives npos; min makes that the text's size, so at
                // ends just past it and the loop stops. "a\nb" gives "a", then "b".
                const std::size_t end = std::min(n.text.find('\n', at), n.text.size());
                ReportText(caption, n.text.substr(at, end - at));
                at = end + 1;
            }
        } else
            Report(n.code, n.caption);
    }
    for (const std::string& r : o.remarks) Failed(r);
    return o.failed ? kExitFailed : kExitOk;
}

int ReportRefusal(const std::string& path, const std::string& why) {
    return ReportText(MessageFor(Msg::FileOpenFailed).caption, path + ": " + why);
}

int Usage(const std::string& text) {
    std::fflush(stdout);
    std::cerr << CommandPrefix() << ": " << text << "\n(see "
              << (CurrentCommand().empty() ? std::string("zxft --help")
                                           : "zxft help " + CurrentCommand())
              << ")" << std::endl;
    return kExitUsage;
}

// --yes answers before the terminal is looked at, so scripts can run without one. End of input, an
// empty line or any word not listed below counts as no.
bool Confirm(Context& ctx, Msg question) {
    const MsgText& m = MessageFor(question);
    if (ctx.args.yes) return true;
    if (!ctx.stdinIsTerminal) {
        ReportText(m.caption, std::string(m.text) + " (not confirmed: use --yes)");
        return false;
    }
    std::cerr << m.caption << ": " << m.text << " [y/N] " << std::flush;
    std::string answer;
    if (!std::getline(std::cin, answer)) return false;
    return answer == "y" || answer == "Y" || answer == "yes" || answer == "ok" || answer == "OK";
}

// Stops at the first refusal; an empty list is confirmed.
bool ConfirmAll(Context& ctx, const std::vector<Msg>& questions) {
    for (Msg q : questions)
        if (!Confirm(ctx, q)) return false;
    return true;
}

}  // namespace zxft::cli
