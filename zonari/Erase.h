// Erasing a file from its catalogue. Only the file in the last used slot
// may go, so the catalogue never gets a hole and NextFree can simply step
// back over the file's sectors; its data sectors are left as they are.
#pragma once
#include <optional>
#include <string>

#include "common/AppState.h"
#include "zonari/Volume.h"

namespace zxft {

enum class EraseOutcome {
    Erased,        // the entry is cleared and both sectors are written
    NotLast,       // a later slot holds a file: nothing changed
    NotInCatalogue,// the slot lies outside the catalogue as it now reads: nothing changed
    ReadFailed,    // the catalogue did not come whole: nothing written
    Damaged,       // the zonari does not keep to its place (text): nothing written
    WriteFailed,   // a sector was not taken by the medium
    NoRoom,        // closing the gap needs more free room than the zonari has: nothing written
};

struct EraseStep {
    EraseOutcome outcome = EraseOutcome::NotInCatalogue;
    std::string name;   // the entry's 15-character Name as it stands (up to a zero byte)
    std::string fault;  // Damaged: what is wrong, "zonari A: ..."
    std::string cause;  // ReadFailed, WriteFailed: the system's words for the failure
    // NoRoom: the free sectors that moving the files after it needs, and
    // those the zonari has.
    uint32_t neededSectors = 0;
    uint32_t freeSectors = 0;
};

// What every erase asks before it looks at a slot: the pick names a zonari
// that holds files, the zonari keeps to its place in the table, and its
// catalogue came whole into CatBuffer. Nothing when all hold; otherwise the
// step that says why (nothing was written).
std::optional<EraseStep> LoadCatalogueForErase(Volume& v, const CylinderGeometry& g,
                                                const SelectionItem& pick);

// Loads the catalogue of the pick's zonari into CatBuffer and erases the
// file in the pick's slot when it is the catalogue's last. The slot is
// cleared on the medium before NextFree steps back, so a crash between the
// two leaves the file's space unused, never a listed file over free space.
EraseStep EraseCatalogueFile(Volume& v, const CylinderGeometry& g, const SelectionItem& pick);

// "N files erased."
std::string ErasedStatusText(int erased);

}  // namespace zxft
