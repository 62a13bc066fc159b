// Writes zxft's manual page or a shell completion from the command line's
// own tables: zxft-docs man|bash|zsh FILE.
#include <fstream>
#include <iostream>
#include <string>

#include "cli/Docs.h"

int main(int argc, char** argv) {
    const std::string what = argc == 3 ? argv[1] : "";
    std::string text;
    if (what == "man") text = zxft::cli::ManPage();
    else if (what == "bash") text = zxft::cli::BashCompletion();
    else if (what == "zsh") text = zxft::cli::ZshCompletion();
    else {
        std::cerr << "usage: zxft-docs man|bash|zsh FILE\n";
        return 2;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "zxft-docs: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
