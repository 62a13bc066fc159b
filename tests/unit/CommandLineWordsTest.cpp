// How a Windows command line becomes zxft.exe's words: the runtime's quote
// and backslash rules, and which words are patterns to expand.
#include "platform/CommandLineWords.h"

#include <gtest/gtest.h>

#include <ostream>

namespace zxft {
namespace {

struct SplitCase {
    const char* name;
    const char* line;
    std::vector<std::string> texts;
    std::vector<bool> wildcards;
};

// The name alone: a line ending in a backslash would run into the next in
// the test list ctest reads.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, WordsAsTheRuntimeSplitsThem) {
    const SplitCase& c = GetParam();
    const std::vector<CommandLineWord> words = SplitCommandLine(c.line);
    std::vector<std::string> texts;
    std::vector<bool> wildcards;
    for (const CommandLineWord& w : words) {
        texts.push_back(w.text);
        wildcards.push_back(w.wildcard);
    }
    EXPECT_EQ(texts, c.texts) << c.line;
    EXPECT_EQ(wildcards, c.wildcards) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SplitCommandLineTest,
    ::testing::Values(
        // The program's name is skipped, quoted (with blanks inside) or not.
        SplitCase{"PlainWords", "zxft.exe ls card.hdf", {"ls", "card.hdf"}, {false, false}},
        SplitCase{"QuotedProgramName", "\"C:\\Program Files\\zxft\\zxft.exe\" ls", {"ls"}, {false}},
        SplitCase{"ProgramNameOnly", "C:\\zxft\\zxft.exe\\", {}, {}},
        SplitCase{"NoWords", "zxft.exe", {}, {}},
        // Blanks part words only outside quotes; runs of them make no empty word.
        SplitCase{"BlanksAndQuotes", "zxft.exe  import\t\"my card.hdf\"   x", {"import", "my card.hdf", "x"},
                  {false, false, false}},
        SplitCase{"EmptyQuotedWord", "zxft.exe \"\"", {""}, {false}},
        SplitCase{"QuotesInsideAWord", "zxft.exe a\"b c\"d", {"ab cd"}, {false}},
        // Backslashes: kept unless before a quote; 2n+1 before one give a literal quote.
        SplitCase{"TrailingBackslashes", "zxft.exe C:\\tapes\\ \"C:\\my tapes\\\\\"", {"C:\\tapes\\", "C:\\my tapes\\"},
                  {false, false}},
        SplitCase{"OddBackslashesBeforeAQuote", "zxft.exe a\\\\\\\"b", {"a\\\"b"}, {false}},
        SplitCase{"DoubledQuoteInsideQuotes", "zxft.exe \"a\"\"b\"", {"a\"b"}, {false}},
        // Patterns: a wildcard outside quotes; inside quotes the name is as typed.
        SplitCase{"Patterns", "zxft.exe import card.hdf *.tap tapes\\?.z80", {"import", "card.hdf", "*.tap", "tapes\\?.z80"},
                  {false, false, true, true}},
        SplitCase{"QuotedPatterns", "zxft.exe \"*.tap\" \"my tapes\"\\*.tap", {"*.tap", "my tapes\\*.tap"}, {false, true}},
        // UTF-8 passes through whole.
        SplitCase{"Utf8Names", "zxft.exe import \"Папка\\диск.hdf\" Ракета*.tap",
                  {"import", "Папка\\диск.hdf", "Ракета*.tap"}, {false, false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PatternFolderTest, FolderKeptBeforeEachMatch) {
    EXPECT_EQ(PatternFolder("*.tap"), "");
    EXPECT_EQ(PatternFolder("tapes\\*.tap"), "tapes\\");
    EXPECT_EQ(PatternFolder("C:/games/tapes/a*.tap"), "C:/games/tapes/");
    EXPECT_EQ(PatternFolder("c:*.tap"), "c:");
}

}  // namespace
}  // namespace zxft
