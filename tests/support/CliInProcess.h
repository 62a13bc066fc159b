// A command of the command line run in this process: its words parsed as
// main parses them, the command run on the given services, and what it
// printed on stdout and stderr kept.
#pragma once
#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "platform/Services.h"

namespace zxft::test {

struct CliRun {
    int rc = 0;
    std::string out, err;
};

// words: what follows "zxft" (the command's name first); valueOptions: the
// options that take a value.
inline CliRun RunCliInProcess(Services& services, int (*command)(cli::Context&),
                              const std::vector<std::string>& words,
                              const std::set<std::string>& valueOptions) {
    std::vector<std::string> argvText = {"zxft"};
    argvText.insert(argvText.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (auto& a : argvText) argv.push_back(a.data());
    cli::Context ctx;
    ctx.services = &services;
    std::string error;
    EXPECT_TRUE(cli::ParseArgs(static_cast<int>(argv.size()), argv.data(), 2, valueOptions,
                               ctx.args, error))
        << error;
    std::ostringstream out, err;
    auto* oldOut = std::cout.rdbuf(out.rdbuf());
    auto* oldErr = std::cerr.rdbuf(err.rdbuf());
    CliRun r;
    r.rc = command(ctx);
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    r.out = out.str();
    r.err = err.str();
    return r;
}

}  // namespace zxft::test
