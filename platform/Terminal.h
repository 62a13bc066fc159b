// The terminal the command line runs in: whether a person can answer on
// stdin and watch a progress line on stderr, and Ctrl-C.
#pragma once

#include <string>
#include <vector>

namespace zxft {

// The console shows what the program writes as UTF-8 (Windows: its output
// code page for the run, set back at exit; elsewhere the terminal's own).
void UseUtf8Console();
// The program's arguments after its name, UTF-8, each wildcard pattern that
// the system's shell leaves to the program expanded: on Windows from the
// wide command line, each pattern outside quotes replaced by the names it
// matches as a directory listing orders them (kept as typed when none
// does); elsewhere argv as the shell expanded it.
std::vector<std::string> ProgramArguments(int argc, char** argv);

bool StdinIsTerminal();
// Whether standard input is a character device (/dev/zero, /dev/urandom, a
// terminal, NUL): bytes without end or typed ones, never an image.
bool StdinIsCharacterDevice();
bool StderrIsTerminal();
// Whether standard output is a terminal: binary data is never sent there.
bool StdoutIsTerminal();
// The width of the terminal stderr is drawn on, in columns; 0 when stderr
// is no terminal or the system does not say.
int StderrColumns();
// Ctrl-C asks a running transfer to end between two blocks.
void InstallInterruptHandler();
bool InterruptRequested();
// Standard input and output carry bytes as they are (a tape piped in, an
// exported file piped out): no line-end translation.
void SetBinaryStdio();
// A reader of standard output that went away (`zxft erase ... | true`) is
// told as a failed write, so the run can still say on stderr what it did,
// instead of the process ending silently on the signal.
void IgnoreBrokenPipe();

}  // namespace zxft
