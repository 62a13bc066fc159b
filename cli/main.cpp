// zxft: the command line over the same core as the desktop program.
#include "cli/Cli.h"

int main(int argc, char** argv) { return zxft::cli::Main(argc, argv); }
