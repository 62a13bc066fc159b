// A Windows command line split into its words as the C runtime splits it
// for argv, keeping for each word whether a wildcard stood outside quotes:
// on Windows the shell passes `*.tap` through, and the program expands it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zxft {

struct CommandLineWord {
    std::string text;
    // A '*' or '?' outside quotes: the word is a pattern to expand. A quoted
    // one is a name as typed, as in other Windows programs.
    bool wildcard = false;
};

// The words after the program's name. The rules are the runtime's: blanks
// (space, tab) part words outside quotes; 2n backslashes before a quote give
// n and the quote opens or closes quoting, 2n+1 give n and a literal quote;
// "" inside quotes is a literal quote; other backslashes are kept. The
// program's name ends at the first blank, or at its closing quote, and
// knows no backslash rules. The text is UTF-8; the rules touch only ASCII.
std::vector<CommandLineWord> SplitCommandLine(std::string_view line);

// The folder part of a pattern, kept before each name it matches
// ("tapes\\*.tap" -> "tapes\\", "c:*.tap" -> "c:", "*.tap" -> "").
std::string PatternFolder(std::string_view pattern);

}  // namespace zxft
