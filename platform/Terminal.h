// The terminal the command line runs in: whether a person can answer on
// stdin and watch a progress line on stderr, and Ctrl-C.
#pragma once

namespace zxft {

bool StdinIsTerminal();
bool StderrIsTerminal();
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
