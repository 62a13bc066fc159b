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

// The slots of zonari z that hold files, in slot order (catalogue loaded).
int CountCatalogueFiles(AppState& s, int zonari);

}  // namespace zxft::cli
