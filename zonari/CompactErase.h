// Erasing a file that is not the last of its catalogue: the files stored
// after it move down into its place, the catalogue closes the gap and
// NextFree drops by the sectors freed.
//
// A crash at any write must lose no file but the one erased and leave every
// listed file whole. So each file after it is first copied into the free
// space above NextFree (NextFree raised over the copy, then the slot before
// its own pointed at the copy: the erased entry, or the copy's earlier
// twin, goes), the slot of the last file is cleared, and only then is each
// copy moved down into its final place, which no entry lists any more, and
// its slot pointed there. NextFree drops last. Cut anywhere, the volume
// lists whole files only; at worst the copies' space is leaked.
#pragma once
#include <span>

#include "common/AppState.h"
#include "zonari/Erase.h"
#include "zonari/Volume.h"

namespace zxft {

// The file of the pick erased, and the files after it in its catalogue
// moved down. The last file of a catalogue goes as EraseCatalogueFile takes
// it. NoRoom (with the figures) when the zonari's free room cannot hold the
// files that move: nothing is then written.
EraseStep CompactErase(Volume& v, const CylinderGeometry& g, const SelectionItem& pick);

// The picks still to be erased after `erased` went: those behind it in its
// zonari now stand one slot lower, and one of the same slot picks no file
// any more (slot -1), so that a selection made before the erase still
// names the files it named.
void FollowCompaction(std::span<SelectionItem> later, const SelectionItem& erased);

}  // namespace zxft
