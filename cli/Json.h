// JSON text for --json: strings of raw bytes (each byte the code point of
// the same value, so a script gets every byte of a name back) and the
// pieces of one object per line.
#pragma once
#include <string>

namespace zxft::cli {

std::string JsonString(const std::string& bytes);

// zxft help json: the shape of each command's --json output.
std::string JsonHelp();

}  // namespace zxft::cli
