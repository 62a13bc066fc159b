#include "zonari/VolumeTree.h"

#include <algorithm>
#include <cstring>

#include "common/Letters.h"
#include "zonari/Catalogue.h"
#include "zonari/CatalogueListing.h"
#include "zonari/Export.h"
#include "zonari/SafeFileName.h"
#include "zonari/Tap.h"
#include "zonari/Z80Snapshot.h"
#include "zonari/ZonariBounds.h"

namespace zxft {

namespace {

const char* ExtensionOf(TreeFileShape shape) {
    switch (shape) {
        case TreeFileShape::Tap: return ".tap";
        case TreeFileShape::Z80: return ".z80";
        case TreeFileShape::Bin: return ".bin";
    }
    return ".bin";
}

// The exported file as three parts: bytes made from the entry or the whole
// file ahead of the data, the data, and bytes behind it.
struct Parts {
    uint64_t prefix = 0;
    uint64_t data = 0;
    uint64_t suffix = 0;
};

Parts PartsOf(const CatEntry& e, TreeFileShape shape) {
    switch (shape) {
        case TreeFileShape::Tap: return {kTapLeadSize, e.Length, 1};
        case TreeFileShape::Z80: return {kZ80HeaderSize, kRamSize, 0};
        case TreeFileShape::Bin: return {0, e.Length, 0};
    }
    return {};
}

}  // namespace

std::string FreeTreeName(const std::string& base, const std::string& extension,
                         const std::vector<std::string>& taken) {
    auto isTaken = [&](const std::string& name) {
        return std::find(taken.begin(), taken.end(), name) != taken.end();
    };
    std::string name = base + extension;
    for (int n = 2; isTaken(name); ++n) name = base + "~" + std::to_string(n) + extension;
    return name;
}

TreeFileShape TreeShapeOf(const CatEntry& e, bool plain) {
    // As export decides: a longer file than a tape block carries is plain data.
    if (plain || (!e.IsSnapshot() && e.Length > kTapMaxDataLength)) return TreeFileShape::Bin;
    return e.IsSnapshot() ? TreeFileShape::Z80 : TreeFileShape::Tap;
}

uint64_t TreeFileSize(const CatEntry& e, TreeFileShape shape) {
    const Parts p = PartsOf(e, shape);
    return p.prefix + p.data + p.suffix;
}

bool VolumeTree::Build(Volume& v, const CylinderGeometry& g, int32_t imageFormat, bool plain) {
    geometry_ = g;
    folders_.clear();
    wholeBytes_.clear();
    space_ = TreeSpace{};
    space_.blockSize = v.SectorSize();
    bool whole = true;
    for (int z = 0; z < kZonariCount; ++z) {
        const ZonariEntry entry = TableEntry(v, z);
        if (entry.CatSectors == 0) continue;
        if (!LoadCatalogue(v, g, z)) {
            whole = false;
            continue;
        }
        TreeFolder folder;
        folder.zonari = z;
        folder.name = std::string(1, ZonariLetter(z));
        folder.sizeSectors = entry.SizeSectors;
        const CatalogueUsage usage = UsageOf(v.CatBuffer.data(), imageFormat);
        folder.usedSectors = usage.usedSectors;
        folder.freeSectors = usage.freeSectors;
        folder.freeText = UsageLine(v.CatBuffer.data(), imageFormat);
        zonariFirst_[z] = ZonariFirstSector(g, entry);
        const CatalogueSlots slots = LoadedSlots(v, z);
        std::vector<std::string> taken;
        for (uint32_t k = 0, used = slots.Used(); k < used; ++k) {
            TreeFile f;
            f.zonari = z;
            f.slot = k;
            f.entry = slots.Entry(k);
            if (!FileInsideZonari(v, z, f.entry)) continue;
            // The kind by the length the entry claims; the bytes, as export
            // writes them, no more than the file's sectors hold.
            f.shape = TreeShapeOf(f.entry, plain);
            const uint32_t held = static_cast<uint32_t>(f.entry.FileSectors) * v.SectorSize();
            if (!f.entry.IsSnapshot() && f.entry.Length > held)
                f.entry.Length = static_cast<uint16_t>(held);
            f.size = TreeFileSize(f.entry, f.shape);
            f.name = FreeTreeName(SafeFileName(ExportBaseName(f.entry)), ExtensionOf(f.shape), taken);
            taken.push_back(f.name);
            folder.files.push_back(f);
        }
        space_.blocks += entry.SizeSectors;
        space_.freeBlocks += static_cast<uint64_t>(std::max(usage.freeSectors, 0));
        space_.files += folder.files.size();
        folders_.push_back(std::move(folder));
    }
    return whole;
}

const TreeFolder* VolumeTree::Folder(const std::string& name) const {
    for (const TreeFolder& f : folders_)
        if (f.name == name) return &f;
    return nullptr;
}

const TreeFile* VolumeTree::File(const std::string& folder, const std::string& name) const {
    const TreeFolder* d = Folder(folder);
    if (!d) return nullptr;
    for (const TreeFile& f : d->files)
        if (f.name == name) return &f;
    return nullptr;
}

bool VolumeTree::ReadData(Volume& v, const TreeFile& f, uint64_t from, uint8_t* dst, std::size_t n) {
    const uint32_t ss = v.SectorSize();
    const uint64_t held = static_cast<uint64_t>(f.entry.FileSectors) * ss;
    if (from >= held || n == 0) {
        std::memset(dst, 0, n);
        return true;
    }
    const uint64_t end = std::min<uint64_t>(from + n, held);
    // What the sectors do not hold is zero.
    std::memset(dst + (end - from), 0, static_cast<std::size_t>(from + n - end));
    const uint64_t first = zonariFirst_[f.zonari] + f.entry.FileStart;
    // The sectors wholly inside the range go straight into dst; only one
    // cut by either end is read aside, for the part of it wanted: a file
    // read whole is then copied once less.
    uint64_t pos = from;
    while (pos < end) {
        const uint64_t sector = pos / ss, within = pos % ss;
        if (within == 0 && end - pos >= ss) {
            const uint32_t whole = static_cast<uint32_t>((end - pos) / ss);
            if (!ReadVolumeSectors(v, first + sector, whole, dst + (pos - from))) return false;
            pos += uint64_t{whole} * ss;
            continue;
        }
        sectors_.resize(ss);
        if (!ReadVolumeSectors(v, first + sector, 1, sectors_.data())) return false;
        const uint64_t take = std::min<uint64_t>(ss - within, end - pos);
        std::memcpy(dst + (pos - from), sectors_.data() + within, static_cast<std::size_t>(take));
        pos += take;
    }
    return true;
}

bool VolumeTree::WholeFileBytes(Volume& v, const TreeFile& f, std::vector<uint8_t>& out) {
    const auto key = std::make_pair(f.zonari, f.slot);
    if (auto it = wholeBytes_.find(key); it != wholeBytes_.end()) {
        out = it->second;
        return true;
    }
    if (f.shape == TreeFileShape::Bin) {
        out.clear();
        return true;
    }
    // Room for the data and the checksum byte, as export's buffer has it.
    std::vector<uint8_t> data(std::max<std::size_t>(f.entry.Length + 1u, kRamSize));
    if (!ReadData(v, f, 0, data.data(), data.size())) return false;
    if (f.shape == TreeFileShape::Tap) {
        out = {TapDataChecksum(data.data(), f.entry.Length)};
    } else {
        out.assign(kZ80HeaderSize, 0);
        BuildZ80Header(data.data(), f.entry.RegisterAddress, out.data());
    }
    wholeBytes_[key] = out;
    return true;
}

std::optional<std::size_t> VolumeTree::Read(Volume& v, const TreeFile& f, uint64_t offset,
                                            uint8_t* dst, std::size_t n) {
    if (offset >= f.size) return 0;
    n = static_cast<std::size_t>(std::min<uint64_t>(n, f.size - offset));
    const Parts p = PartsOf(f.entry, f.shape);
    std::size_t done = 0;
    std::vector<uint8_t> computed;
    // The part ahead of the data.
    if (offset < p.prefix) {
        const std::size_t take = static_cast<std::size_t>(std::min<uint64_t>(p.prefix - offset, n));
        if (f.shape == TreeFileShape::Tap) {
            uint8_t lead[kTapLeadSize];
            BuildTapLead(f.entry, lead);
            std::memcpy(dst, lead + offset, take);
        } else {
            if (!WholeFileBytes(v, f, computed)) return std::nullopt;
            std::memcpy(dst, computed.data() + offset, take);
        }
        done += take;
    }
    // The data.
    const uint64_t dataEnd = p.prefix + p.data;
    if (done < n && offset + done < dataEnd) {
        const uint64_t from = offset + done - p.prefix;
        const std::size_t take = static_cast<std::size_t>(std::min<uint64_t>(dataEnd - (offset + done), n - done));
        if (!ReadData(v, f, from, dst + done, take)) return std::nullopt;
        done += take;
    }
    // The checksum behind it.
    if (done < n) {
        // A read of the whole data has just brought what the checksum needs.
        const auto key = std::make_pair(f.zonari, f.slot);
        if (auto kept = wholeBytes_.find(key); kept != wholeBytes_.end()) {
            computed = kept->second;
        } else if (f.shape == TreeFileShape::Tap && offset <= p.prefix) {
            computed = {TapDataChecksum(dst + (p.prefix - offset), f.entry.Length)};
            wholeBytes_[key] = computed;
        } else if (!WholeFileBytes(v, f, computed)) {
            return std::nullopt;
        }
        const uint64_t at = offset + done - dataEnd;
        const std::size_t take = n - done;
        std::memcpy(dst + done, computed.data() + at, take);
        done += take;
    }
    return done;
}

}  // namespace zxft
