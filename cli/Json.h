// JSON text for --json: strings and the pieces of one object per line.
#pragma once
#include <string>

namespace zxft::cli {

// Whether a string's trailing spaces are kept: a path's are its own, a
// name's or a product text's are the padding of a fixed-width field.
enum class Spaces { Trimmed, Kept };

// text (UTF-8; names from a volume go through ZxToUtf8 first) as a JSON
// string: quotes, backslashes and control codes escaped, a byte that is no
// part of valid UTF-8 given as U+FFFD, so the output is always valid JSON.
std::string JsonString(const std::string& text, Spaces spaces = Spaces::Trimmed);

// zxft help json: the shape of each command's --json output.
std::string JsonHelp();

}  // namespace zxft::cli
