// zxft: the command line over the same core as the desktop program.
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "platform/Terminal.h"

// The arguments as UTF-8 words, with the patterns the system's shell leaves
// to the program expanded, and a console that shows UTF-8.
int main(int argc, char** argv) {
    zxft::UseUtf8Console();
    std::vector<std::string> words = zxft::ProgramArguments(argc, argv);
    std::vector<char*> pointers;
    pointers.push_back(argc > 0 ? argv[0] : const_cast<char*>("zxft"));
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return zxft::cli::Main(static_cast<int>(pointers.size() - 1), pointers.data());
}
