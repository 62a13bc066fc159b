#include "platform/CommandLineWords.h"

namespace zxft {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::vector<CommandLineWord> SplitCommandLine(std::string_view line) {
    size_t i = 0;
    // The program's name: quoted as a whole or up to the first blank.
    if (i < line.size() && line[i] == '"') {
        const size_t close = line.find('"', i + 1);
        i = close == std::string_view::npos ? line.size() : close + 1;
    }
    while (i < line.size() && !IsBlank(line[i])) ++i;

    std::vector<CommandLineWord> words;
    for (;;) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i >= line.size()) break;
        CommandLineWord word;
        bool quoted = false;
        while (i < line.size() && (quoted || !IsBlank(line[i]))) {
            const char c = line[i];
            if (c == '\\') {
                size_t n = 0;
                while (i < line.size() && line[i] == '\\') ++n, ++i;
                if (i < line.size() && line[i] == '"') {
                    word.text.append(n / 2, '\\');
                    if (n % 2 == 1) {
                        word.text += '"';
                        ++i;
                    }
                    // An even run leaves the quote to the next turn, which
                    // opens or closes quoting.
                } else {
                    word.text.append(n, '\\');
                }
                continue;
            }
            if (c == '"') {
                if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    word.text += '"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            if (!quoted && (c == '*' || c == '?')) word.wildcard = true;
            word.text += c;
            ++i;
        }
        words.push_back(std::move(word));
    }
    return words;
}

std::string PatternFolder(std::string_view pattern) {
    const size_t end = pattern.find_last_of("\\/:");
    return end == std::string_view::npos ? std::string() : std::string(pattern.substr(0, end + 1));
}

}  // namespace zxft
