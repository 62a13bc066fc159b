// Mending what a check found, without losing a file: a table and its copy
// in sector 2 made one again from the sound one, and leaked space given
// back (NextFree set to the end of the last file). Each repair is one
// sector written and flushed before the next, so a crash leaves the volume
// as it was or with that one repair made. Nothing else is touched: a file
// that lies outside its zonari or over another stays, and is told again by
// the check that follows.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "zonari/Volume.h"
#include "zonari/VolumeCheck.h"

namespace zxft {

enum class RepairKind {
    CopyFromTable,   // sector 2 rewritten from a sound sector 0
    TableFromCopy,   // sector 0 rewritten from a sound copy
    LeakGivenBack,   // zonari's NextFree lowered: a from, b to
    TableRebuilt,    // both copies rebuilt from the catalogue headers
    EntryDropped,    // a file outside its zonari or over another taken off the catalogue
};

struct Repair {
    RepairKind kind = RepairKind::CopyFromTable;
    int zonari = kNoZonari;
    uint64_t a = 0, b = 0;
    std::string file;   // EntryDropped: its name
};

// Saves what can be read of the file in slot of zonari before its entry is
// dropped; false keeps the entry.
using SaveBeforeDrop = std::function<bool(int zonari, int slot)>;

struct RepairResult {
    std::vector<Repair> made;   // in the order they were written
    bool writeFailed = false;   // the medium refused a write: the repair stopped there
    std::string cause;
};

// Whether the table in SectorBuffer gives every zonari a sound place.
bool TableSound(const Volume& v, const CylinderGeometry& g);

// A table made from the catalogue headers of the medium, each found at the
// cylinder it names and naming the letter of its place in the table; the
// 8-bit mark on an 8-bit volume. Nothing when a zonari's header is not
// found once, or the table made would not be sound.
std::optional<std::vector<uint8_t>> TableFromHeaders(Volume& v, const CylinderGeometry& g);

// Repairs on v what the check `found` names and can be mended. The table
// goes first: the zonaris' places decide everything after it.
// With save given, an entry that lies outside its zonari or over another is
// dropped after save has kept its data: the entries behind it move up a
// slot one by one (a crash between leaves an entry twice, never none), and
// the leak it leaves is given back.
RepairResult RepairVolume(Volume& v, const CylinderGeometry& g, const VolumeCheckResult& found,
                          const SaveBeforeDrop& save = {});

}  // namespace zxft
