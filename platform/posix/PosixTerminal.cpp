#include "platform/Terminal.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace zxft {

namespace {
std::atomic<bool> interrupted{false};
extern "C" void OnInterrupt(int) { interrupted = true; }
}  // namespace

bool StdinIsTerminal() { return ::isatty(STDIN_FILENO) != 0; }
bool StdinIsCharacterDevice() {
    struct stat st {};
    return ::fstat(STDIN_FILENO, &st) == 0 && S_ISCHR(st.st_mode);
}
bool StderrIsTerminal() { return ::isatty(STDERR_FILENO) != 0; }
bool StdoutIsTerminal() { return ::isatty(STDOUT_FILENO) != 0; }

int StderrColumns() {
    winsize w{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &w) != 0) return 0;
    return w.ws_col;
}

void InstallInterruptHandler() { std::signal(SIGINT, OnInterrupt); }
bool InterruptRequested() { return interrupted.load(); }
void SetBinaryStdio() {}
void IgnoreBrokenPipe() { std::signal(SIGPIPE, SIG_IGN); }

void UseUtf8Console() {}
std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace zxft
