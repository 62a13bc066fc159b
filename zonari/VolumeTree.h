// A volume seen as folders of files, as a mounted folder shows it: one
// folder per zonari with a catalogue, each file under the name export gives
// it and with the bytes export writes for it alone (a TAP of its two
// blocks, a version 1 Z80, or its plain data). Any byte range of such a file
// is read from the sectors it covers, so a small read never reads the file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zonari/Volume.h"
#include "zonari/VolumeFormat.h"

namespace zxft {

// What a catalogue entry becomes as a PC file.
enum class TreeFileShape { Tap, Z80, Bin };

struct TreeFile {
    std::string name;      // SafeFileName of ExportBaseName, a clash suffix, the extension
    int zonari = 0;
    uint32_t slot = 0;
    CatEntry entry;
    TreeFileShape shape = TreeFileShape::Bin;
    uint64_t size = 0;     // bytes of the exported file
};

struct TreeFolder {
    int zonari = 0;
    std::string name;      // the zonari's letter or digit
    std::vector<TreeFile> files;   // in catalogue order
    uint32_t sizeSectors = 0;      // the table entry's
    int usedSectors = 0;           // from the catalogue header, as ls shows them
    int freeSectors = 0;
    std::string freeText;          // "Used: N KB, Free: M KB", the user.zxft.free attribute
};

// The figures statfs gives: the zonaris' sectors and the free ones among them.
struct TreeSpace {
    uint32_t blockSize = 512;
    uint64_t blocks = 0;
    uint64_t freeBlocks = 0;
    uint64_t files = 0;
};

// The name a file of base name (already made safe) and extension takes in a
// folder where taken holds the names given so far: base.ext, else
// base~2.ext, base~3.ext, ... the first one free. Names a card holds apart
// (a trailing space, a '/' against a '_') can become one after SafeFileName.
std::string FreeTreeName(const std::string& base, const std::string& extension,
                         const std::vector<std::string>& taken);

// The exported size of entry e: 24 + Length + 1 for a TAP, 30 + 48K for a
// snapshot, Length for plain data (plain, or a file longer than a tape
// block can carry).
uint64_t TreeFileSize(const CatEntry& e, TreeFileShape shape);
TreeFileShape TreeShapeOf(const CatEntry& e, bool plain);

class VolumeTree {
public:
    // Reads the table's zonaris and their catalogues from v under geometry
    // g; imageFormat gives the KB figures. Files whose sectors lie outside
    // their zonari are not shown, as export passes them over. False when a
    // catalogue could not be read whole (the tree holds what could).
    bool Build(Volume& v, const CylinderGeometry& g, int32_t imageFormat, bool plain);

    const std::vector<TreeFolder>& Folders() const { return folders_; }
    const TreeFolder* Folder(const std::string& name) const;
    const TreeFile* File(const std::string& folder, const std::string& name) const;
    TreeSpace Space() const { return space_; }

    // Copies up to n bytes of f's exported file from offset into dst and
    // returns how many (0 at or past its end); nothing when the volume
    // failed (its FailureCause says why). Bytes the file's sectors do not
    // hold are zero, as export writes them.
    std::optional<std::size_t> Read(Volume& v, const TreeFile& f, uint64_t offset, uint8_t* dst,
                                    std::size_t n);

private:
    // The data bytes [from, from + n) of the file (zero past its sectors).
    bool ReadData(Volume& v, const TreeFile& f, uint64_t from, uint8_t* dst, std::size_t n);
    // What export computes from the whole file: the TAP checksum byte, the
    // Z80 header. Read once per file and kept.
    bool WholeFileBytes(Volume& v, const TreeFile& f, std::vector<uint8_t>& out);

    CylinderGeometry geometry_;
    std::vector<TreeFolder> folders_;
    std::vector<uint64_t> zonariFirst_ = std::vector<uint64_t>(36, 0);
    TreeSpace space_;
    std::map<std::pair<int, uint32_t>, std::vector<uint8_t>> wholeBytes_;
    std::vector<uint8_t> sectors_;
};

}  // namespace zxft
