// What the command line needs of its terminal.
#pragma once

namespace zxft::cli {

bool StdinIsTerminal();
bool StderrIsTerminal();
// Ctrl-C asks a running transfer to end between two blocks.
void InstallInterruptHandler();
bool InterruptRequested();

}  // namespace zxft::cli
