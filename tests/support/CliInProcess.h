// A command of the command line run in this process: its words parsed and
// run by the program's own entry (RunCommand) on the given services, and
// what it printed on stdout and stderr kept.
#pragma once
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/Options.h"
#include "platform/Services.h"

namespace zxft::test {

struct CliRun {
    int rc = 0;
    std::string out, err;
};

// words: what follows "zxft", the command's name first. Standard input and
// standard error are no terminal, as in a script.
inline CliRun RunCliInProcess(Services& services, const std::vector<std::string>& words) {
    CliRun r;
    const cli::CommandSyntax* syntax = words.empty() ? nullptr : cli::FindCommand(words[0]);
    if (!syntax) {
        ADD_FAILURE() << "no such command: " << (words.empty() ? "" : words[0]);
        return r;
    }
    std::vector<std::string> argvText = {"zxft"};
    argvText.insert(argvText.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (auto& a : argvText) argv.push_back(a.data());
    std::ostringstream out, err;
    auto* oldOut = std::cout.rdbuf(out.rdbuf());
    auto* oldErr = std::cerr.rdbuf(err.rdbuf());
    r.rc = cli::RunCommand(*syntax, static_cast<int>(argv.size()), argv.data(), 2, services, false,
                           false);
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    r.out = out.str();
    r.err = err.str();
    return r;
}

}  // namespace zxft::test
