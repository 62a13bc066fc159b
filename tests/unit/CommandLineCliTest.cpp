// The parser over the command tables: what it leaves in the CommandLine is
// what each command reads, so every option must land, converted, in its own
// field, and nothing a command does not take may land at all.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/Options.h"
#include "common/AppState.h"

namespace zxft::cli {
namespace {

// Runs lists of words through the real command tables and parser and looks at the CommandLine that
// comes out. Parse builds an argv as a program would receive it and hands back the verdict, the
// filled line and the error text together. One test checks chosen command lines by hand, each with
// its own function. The other walks the tables themselves, giving each option in turn a valid
// argument from ValueFor and asking the list from EveryField which fields became set, so an option
// added to a table is tested without a new case.
struct Parsed {
    bool ok = false;
    CommandLine line;
    std::string error;
};

// The words are taken by value because argv needs writable characters. The parser starts at index
// 2, behind the program's name and the command's, so {"--json"} for ls is read from argv[2] with
// argc 3.
Parsed Parse(const std::string& command, std::vector<std::string> words) {
    const CommandSyntax* syntax = FindCommand(command);
    EXPECT_NE(syntax, nullptr) << command;
    // This must come before the pointers are gathered: inserting moves the strings, and argv would
    // point at their old places.
    words.insert(words.begin(), {"zxft", command});
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    Parsed p;
    p.ok = ParseCommandLine(*syntax, static_cast<int>(argv.size()), argv.data(), 2, p.line, p.error);
    return p;
}

TEST(CommandLineCli, OptionsArriveConvertedInTheirFields) {
    struct Case {
        std::string command;
        std::vector<std::string> words;
        std::function<void(const CommandLine&)> check;
    };
    const Case cases[] = {
        {"write", {"a.hdf", "/dev/sdb", "--start=7", "--count", "4294967295", "--verify", "--force", "--yes"},
         [](const CommandLine& c) {
             EXPECT_EQ(c.operands, (std::vector<std::string>{"a.hdf", "/dev/sdb"}));
             EXPECT_EQ(c.start, 7u);
             // The largest 32-bit number must arrive whole, neither refused nor wrapped.
             EXPECT_EQ(c.count, 4294967295u);
             EXPECT_TRUE(c.verify && c.force && c.yes);
             EXPECT_FALSE(c.progress || c.wait || c.format || c.chs);
         }},
        {"info", {"card.hdf", "--format", "hdf256", "--chs", "980/16/32"},
         [](const CommandLine& c) {
             EXPECT_EQ(c.format, kFormatHdf256);
             // An ASSERT in a lambda leaves only the lambda, which is enough here: the lines below
             // must not look into an empty optional.
             ASSERT_TRUE(c.chs);
             EXPECT_EQ(c.chs->cylinders, 980u);
             EXPECT_EQ(c.chs->heads, 16u);
             EXPECT_EQ(c.chs->sectorsPerTrack, 32u);
             EXPECT_FALSE(c.count);
         }},
        // -CDIR: the argument joined to the letter.
        {"export", {"v.img", "A:0", "R:*", "-Cout", "--bin", "--overwrite"},
         [](const CommandLine& c) {
             // Operands keep their order, and the pattern R:* arrives as typed.
             EXPECT_EQ(c.operands, (std::vector<std::string>{"v.img", "A:0", "R:*"}));
             EXPECT_EQ(c.folder, "out");
             EXPECT_TRUE(c.bin && c.overwrite);
             EXPECT_FALSE(c.toStdout);
         }},
        {"import", {"v.img", "-", "--hl-prefix", "XY", "--rename-prefix=ZZ"},
         [](const CommandLine& c) {
             // A lone dash is an operand, not an option without its letter.
             EXPECT_EQ(c.operands, (std::vector<std::string>{"v.img", "-"}));
             EXPECT_EQ(c.hlPrefix, "XY");
             EXPECT_EQ(c.renamePrefix, "ZZ");
             EXPECT_FALSE(c.dryRun || c.json);
         }},
        {"import", {"v.img", "a.tap", "b.tap", "--dry-run", "--json"},
         [](const CommandLine& c) {
             EXPECT_EQ(c.operands, (std::vector<std::string>{"v.img", "a.tap", "b.tap"}));
             EXPECT_TRUE(c.dryRun && c.json);
         }},
        {"init", {"v.img", "--plan", "p.txt", "--grow", "--data-at", "255", "-q"},
         [](const CommandLine& c) {
             EXPECT_EQ(c.planFile, "p.txt");
             EXPECT_EQ(c.dataAt, 255u);
             // The short -q sets the same field as --quiet would.
             EXPECT_TRUE(c.grow && c.quiet);
         }},
        // After -- every word is an operand, also one that looks like an option.
        {"ls", {"v.img", "--", "--json"},
         [](const CommandLine& c) {
             // The -- itself is not kept among the operands.
             EXPECT_EQ(c.operands, (std::vector<std::string>{"v.img", "--json"}));
             EXPECT_FALSE(c.json);
         }},
        // The same argument twice is one option.
        {"read", {"a", "b", "--count", "5", "--count=5"},
         [](const CommandLine& c) { EXPECT_EQ(c.count, 5u); }},
        // --help needs neither the operands nor a required option.
        {"create", {"--help"}, [](const CommandLine& c) { EXPECT_TRUE(c.help); }},
        {"plan", {"--chs", "20/4/16", "--table", "--json"},
         [](const CommandLine& c) {
             EXPECT_TRUE(c.operands.empty());
             EXPECT_TRUE(c.table && c.json);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const Parsed p = Parse(c.command, c.words);
        // A refused line ends the whole test here, since its fields would not be worth checking.
        ASSERT_TRUE(p.ok) << p.error;
        c.check(p.line);
    }
}

// Every field of the CommandLine by the option it is for, and whether it is set.
struct FieldOf {
    std::string option;  // the long name, or the letter of a short-only option
    std::function<bool(const CommandLine&)> set;
};

// Reduces a field of whatever type to one question, set or not. A bool counts as set when true,
// the others when they hold a value, so --start 0 would still count as set. The constexpr branch
// is needed because a bool has no has_value().
template <class T>
FieldOf Field(const std::string& option, T CommandLine::*field) {
    return {option, [field](const CommandLine& c) {
                if constexpr (std::is_same_v<T, bool>) return c.*field;
                else return (c.*field).has_value();
            }};
}

// Kept by hand: a new option's field has to be added here, under the same name its Key() gives.
// Without it the option appears to set nothing and its check fails, while a field missing here
// could be set by a wrong option unnoticed.
std::vector<FieldOf> EveryField() {
    using C = CommandLine;
    return {Field("help", &C::help),         Field("quiet", &C::quiet),
            Field("progress", &C::progress), Field("yes", &C::yes),
            Field("json", &C::json),         Field("wait", &C::wait),
            Field("verify", &C::verify),     Field("force", &C::force),
            Field("used", &C::used),
            Field("bin", &C::bin),           Field("stdout", &C::toStdout),
            Field("tzx", &C::tzx),
            Field("overwrite", &C::overwrite), Field("table", &C::table),
            Field("grow", &C::grow),         Field("compact", &C::compact),
            Field("recursive", &C::recursive),
            Field("repair", &C::repair),     Field("drop-bad-entries", &C::dropBad),
            Field("dry-run", &C::dryRun),
            Field("format", &C::format),
            Field("chs", &C::chs),           Field("start", &C::start),
            Field("count", &C::count),       Field("data-at", &C::dataAt),
            Field("C", &C::folder),          Field("hl-prefix", &C::hlPrefix),
            Field("rename-prefix", &C::renamePrefix), Field("plan", &C::planFile),
            Field("compress", &C::compress), Field("rw", &C::rw),
            Field("foreground", &C::foreground), Field("rescue", &C::rescueMap),
            Field("retries", &C::retries)};
}

// A valid argument for an option of this kind.
std::string ValueFor(const OptionSyntax& o) {
    switch (o.kind) {
        // The option's own upper bound, so the limit itself is shown to be accepted.
        case ValueKind::Number: return std::to_string(o.maximum);
        case ValueKind::Chs: return "1/2/3";
        case ValueKind::Format: return "hdf";
        case ValueKind::Compression: return "zst";
        case ValueKind::Text:
        case ValueKind::Path: return "xx";
        case ValueKind::None: return "";
    }
    // Reached only by a kind the switch does not name.
    return "";
}

TEST(CommandLineCli, EachOptionOfEachTableSetsTheFieldOfItsNameAndNoOther) {
    for (const CommandSyntax& command : CommandTables()) {
        for (const OptionSyntax& o : command.options) {
            SCOPED_TRACE(std::string(command.name) + " " + o.Spelling());
            // As many operands as the command demands, so that a missing one is not the reason for
            // a refusal.
            std::vector<std::string> words(static_cast<std::size_t>(command.minOperands), "x");
            // A short-only option has an empty long name, not a null one, and is spelled with its
            // letter.
            words.push_back(*o.longName ? "--" + std::string(o.longName) : std::string("-") + o.shortName);
            // An option without an argument must get no extra word, which would be read as an
            // operand.
            if (o.kind != ValueKind::None) words.push_back(ValueFor(o));
            // A required option comes along where this is not it.
            for (const OptionSyntax& r : command.options)
                if (r.required && &r != &o) words.insert(words.end(), {"--" + std::string(r.longName), ValueFor(r)});
            const Parsed p = Parse(command.name, words);
            ASSERT_TRUE(p.ok) << p.error;
            // Exactly the field of the option's name is set (and the one of a
            // required option that came along).
            std::vector<std::string> set;
            for (const FieldOf& f : EveryField()) {
                if (!f.set(p.line)) continue;
                const OptionSyntax* along = nullptr;
                // Addresses tell the options apart, as both loops walk the same table. If --help
                // is under test and a required --chs came along, the set fields are help and chs;
                // chs is passed over and help remains. When --chs itself is under test, it is not
                // excused and stays in the list.
                for (const OptionSyntax& r : command.options)
                    if (r.required && &r != &o && r.Key() == f.option) along = &r;
                if (!along) set.push_back(f.option);
            }
            // Comparing the whole list catches both an option that landed nowhere (empty list) and
            // one that touched a second field (two names). It also relies on every listed field
            // being unset by default.
            EXPECT_EQ(set, std::vector<std::string>{o.Key()});
        }
    }
}

}  // namespace
}  // namespace zxft::cli
