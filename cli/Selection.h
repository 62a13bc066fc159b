// SEL arguments of the command line: Z:N (slot N), Z:NAME, Z:* (every file).
#pragma once
#include <string>
#include <vector>

#include "common/AppState.h"

namespace zxft::cli {

// Resolves the picks against the open volume (table in SectorBuffer), in the
// order given, as picks in the browser are. At most 32 picks, as the browser
// keeps. False with a message in error when a pick names no file.
bool ResolveSelection(AppState& s, const std::vector<std::string>& sels,
                      std::vector<SelectionItem>& out, std::string& error);

// How many slots of zonari z hold files (the catalogue is loaded); -1 when
// the catalogue could not be read.
int CountCatalogueFiles(AppState& s, int zonari);

}  // namespace zxft::cli
