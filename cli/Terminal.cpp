#include "cli/Terminal.h"

#include <atomic>
#include <csignal>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#define ZXFT_ISATTY _isatty
#define ZXFT_FILENO _fileno
#else
#include <unistd.h>
#define ZXFT_ISATTY isatty
#define ZXFT_FILENO fileno
#endif
#include <cstdio>

namespace zxft::cli {

namespace {
std::atomic<bool> interrupted{false};
extern "C" void OnInterrupt(int) { interrupted = true; }
}  // namespace

bool StdinIsTerminal() { return ZXFT_ISATTY(ZXFT_FILENO(stdin)) != 0; }
bool StderrIsTerminal() { return ZXFT_ISATTY(ZXFT_FILENO(stderr)) != 0; }

void InstallInterruptHandler() { std::signal(SIGINT, OnInterrupt); }
bool InterruptRequested() { return interrupted.load(); }

}  // namespace zxft::cli
