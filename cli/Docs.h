// The manual page and the shell completions, made from the command tables
// so that they name exactly the commands and options the parser takes.
#pragma once
#include <string>

namespace zxft::cli {

// zxft.1 in roff (man -l reads it).
std::string ManPage();
// For bash: `source` it, or install it as completions/zxft.
std::string BashCompletion();
// For zsh: install it as _zxft in a folder of $fpath.
std::string ZshCompletion();

}  // namespace zxft::cli
