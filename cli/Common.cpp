#include <algorithm>
#include <cstdio>
#include <iostream>

#include "cli/Cli.h"
#include "common/Decimal.h"

namespace zxft::cli {

bool ParseArgs(int argc, char** argv, int first, const std::set<std::string>& valueOptions,
               Args& out, std::string& error) {
    for (int i = first; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--") {
            for (++i; i < argc; ++i) out.positional.emplace_back(argv[i]);
            break;
        }
        const bool longOpt = a.size() > 2 && a.compare(0, 2, "--") == 0;
        const bool shortOpt = !longOpt && a.size() == 2 && a[0] == '-' && a[1] != '-';
        if (!longOpt && !shortOpt) {
            out.positional.push_back(a);
            continue;
        }
        std::string name = longOpt ? a.substr(2) : a.substr(1);
        std::string value;
        bool hasValue = false;
        if (auto eq = name.find('='); longOpt && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        }
        if (valueOptions.count(name)) {
            if (!hasValue) {
                if (i + 1 >= argc) {
                    error = "option " + a + " needs a value";
                    return false;
                }
                value = argv[++i];
            }
            out.options[name] = value;
        } else {
            if (hasValue) {
                error = "option --" + name + " takes no value";
                return false;
            }
            out.flags.insert(name);
        }
    }
    return true;
}

namespace {
std::string& CurrentCommand() {
    static std::string name;
    return name;
}
}  // namespace

void SetCommandName(const std::string& name) { CurrentCommand() = name; }

std::string CommandPrefix() {
    return CurrentCommand().empty() ? std::string("zxft") : "zxft " + CurrentCommand();
}

int Failed(const std::string& text) { return ReportText(CommandPrefix(), text); }

int Report(Msg code, const std::string& caption) {
    const MsgText& m = MessageFor(code);
    return ReportText(caption.empty() ? m.caption : caption, m.text);
}

int ReportText(const std::string& caption, const std::string& text) {
    std::fflush(stdout);
    std::cerr << caption << ": " << text << std::endl;
    return kExitFailed;
}

int Show(const Outcome& o) {
    if (o.status) std::cout << *o.status << std::endl;
    for (const Notice& n : o.notices) {
        if (MessageFor(n.code).icon == MbIcon::None) {
            std::cout << MessageFor(n.code).text << std::endl;
            continue;
        }
        if (!n.text.empty()) {
            // A text of several lines: each line under the caption.
            const std::string caption = n.caption.empty() ? MessageFor(n.code).caption : n.caption;
            for (std::size_t at = 0; at <= n.text.size();) {
                const std::size_t end = std::min(n.text.find('\n', at), n.text.size());
                ReportText(caption, n.text.substr(at, end - at));
                at = end + 1;
            }
        } else
            Report(n.code, n.caption);
        if (!n.detail.empty()) Failed(n.detail);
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

bool Confirm(Context& ctx, Msg question) {
    const MsgText& m = MessageFor(question);
    if (ctx.args.Has("yes")) return true;
    if (!ctx.stdinIsTerminal) {
        ReportText(m.caption, std::string(m.text) + " (not confirmed: use --yes)");
        return false;
    }
    std::cerr << m.caption << ": " << m.text << " [y/N] " << std::flush;
    std::string answer;
    if (!std::getline(std::cin, answer)) return false;
    return answer == "y" || answer == "Y" || answer == "yes" || answer == "ok" || answer == "OK";
}

bool ConfirmAll(Context& ctx, const std::vector<Msg>& questions) {
    for (Msg q : questions)
        if (!Confirm(ctx, q)) return false;
    return true;
}

bool ParseNumber(const std::string& text, uint64_t& value) {
    return ParseDecimal(text, 19, UINT64_MAX, value);
}

bool ParseChs(const std::string& text, uint32_t& c, uint32_t& h, uint32_t& s) {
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
    c = static_cast<uint32_t>(v[0]);
    h = static_cast<uint32_t>(v[1]);
    s = static_cast<uint32_t>(v[2]);
    return true;
}

bool ParseFormat(const std::string& text, int32_t& format) {
    if (text == "raw") format = kFormatRaw;
    else if (text == "hdf") format = kFormatHdf;
    else if (text == "hdf256") format = kFormatHdf256;
    else return false;
    return true;
}

}  // namespace zxft::cli
