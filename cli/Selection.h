// SEL arguments of the command line: Z:N (slot N), Z:NAME, Z:* (every file
// of zonari Z), * or *:* (every file of the volume).
#pragma once
#include <string>
#include <vector>

#include "common/AppState.h"
#include "zonari/Volume.h"

namespace zxft::cli {

// In which order the files of a Z:* or * come: as listed, or from the last
// to the first (for erase, which takes only a catalogue's last file).
enum class SelectionOrder { AsListed, LastFirst };

// Resolves the picks against the open volume v of source s (its catalogues
// read under the geometry of s), in the order given, as picks in the browser are; any number of them. A name is
// matched exactly first, then without regard to case. False with a message
// in error when a pick names no file, or two files but exactly neither.
bool ResolveSelection(const AppState& s, Volume& v, const std::vector<std::string>& sels,
                      std::vector<SelectionItem>& out, std::string& error,
                      SelectionOrder order = SelectionOrder::AsListed);

// How many slots of zonari z hold files (the catalogue is loaded); -1 when
// the catalogue could not be read.
int CountCatalogueFiles(Volume& v, const CylinderGeometry& g, int zonari);

// Why the catalogue of zonari z, or the table, could not be read, naming the
// volume (SourcePath): "cannot read the catalogue of zonari A in card.img: CAUSE", or that
// its table gives it no catalogue (a volume not initialised, or read with
// another geometry than it was made with).
std::string CatalogueUnreadText(const AppState& s, const Volume& v, int zonari);
std::string TableUnreadText(const AppState& s, const Volume& v);

}  // namespace zxft::cli
