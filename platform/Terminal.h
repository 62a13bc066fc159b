// The terminal the command line runs in: whether a person can answer on
// stdin and watch a progress line on stderr, and Ctrl-C.
#pragma once

namespace zxft {

bool StdinIsTerminal();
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

}  // namespace zxft
