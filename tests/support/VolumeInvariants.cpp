#include "tests/support/VolumeInvariants.h"

#include <algorithm>
#include <cstring>

namespace zxft::test {

namespace {

constexpr const char* kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint64_t MediumSectors(const std::vector<uint8_t>& medium, const MediumLayout& m) {
    if (m.eightBitDrive) return medium.size() / 512;
    if (medium.size() < m.imageOffset) return 0;
    return (medium.size() - m.imageOffset) / m.sectorSize;
}

}  // namespace

MediumLayout MediumLayout::Of(const Volume& v, const AppState& s) {
    MediumLayout m;
    m.sectorSize = v.SectorSize();
    m.entrySize = v.EntrySize();
    m.imageOffset = v.ImageOffset;
    m.eightBitDrive = v.EightBitDrive();
    m.sectorsPerCylinder = static_cast<uint64_t>(s.SectorsPerTrack) * s.Heads;
    m.drive = IsDriveSource(s.SourceIndex);
    return m;
}

std::vector<uint8_t> LogicalSector(const std::vector<uint8_t>& medium, const MediumLayout& m,
                                   uint64_t sector) {
    std::vector<uint8_t> out(m.sectorSize, 0);
    if (m.eightBitDrive) {
        for (uint32_t i = 0; i < 256; ++i) {
            const uint64_t at = sector * 512 + 2 * i;
            if (at < medium.size()) out[i] = medium[at];
        }
        return out;
    }
    const uint64_t at = m.imageOffset + sector * m.sectorSize;
    for (uint32_t i = 0; i < m.sectorSize; ++i)
        if (at + i < medium.size()) out[i] = medium[at + i];
    return out;
}

std::pair<uint64_t, uint64_t> WrittenSectors(const MediumLayout& m, uint64_t offset,
                                             std::size_t length) {
    const uint64_t unit = m.eightBitDrive ? 512 : m.sectorSize;
    const uint64_t base = m.eightBitDrive ? 0 : m.imageOffset;
    if (length == 0) return {0, 0};
    // A write into the header of an image lies before sector 0: count it as
    // sector 0, the table, which it must not touch either.
    const uint64_t from = offset < base ? 0 : (offset - base) / unit;
    const uint64_t last = offset + length - 1 < base ? 0 : (offset + length - 1 - base) / unit;
    return {from, last + 1};
}

std::vector<ZonariPlace> ZonariPlaces(const std::vector<uint8_t>& medium, const MediumLayout& m) {
    const std::vector<uint8_t> table = LogicalSector(medium, m, 0);
    std::vector<ZonariPlace> z(36);
    const uint64_t end = MediumSectors(medium, m);
    for (int i = 0; i < 36; ++i) {
        const uint8_t* e = table.data() + i * m.entrySize;
        z[i].letter = static_cast<char>(e[0]);
        z[i].first = static_cast<uint64_t>(Le16(e + 1)) * m.sectorsPerCylinder;
        z[i].catSectors = e[3];
        z[i].sizeSectors = Le16(e + 4);
        z[i].sound = z[i].catSectors >= 1 && z[i].sizeSectors >= z[i].catSectors &&
                     z[i].first >= 3 && (!m.drive || z[i].first + z[i].sizeSectors <= end);
    }
    for (int i = 0; i < 36; ++i)
        for (int j = i + 1; j < 36; ++j) {
            if (z[i].sizeSectors == 0 || z[j].sizeSectors == 0) continue;
            if (z[i].first < z[j].first + z[j].sizeSectors && z[j].first < z[i].first + z[i].sizeSectors)
                z[i].sound = z[j].sound = false;
        }
    return z;
}

VolumeReport CheckVolume(const std::vector<uint8_t>& medium, const MediumLayout& m) {
    VolumeReport r;
    const std::vector<uint8_t> table = LogicalSector(medium, m, 0);
    r.initialised = table[0] == 'A' && table[m.entrySize] == 'B' && table[2 * m.entrySize] == 'C';
    if (!r.initialised) return r;
    const std::vector<ZonariPlace> places = ZonariPlaces(medium, m);
    for (int z = 0; z < 36; ++z) {
        const ZonariPlace& p = places[z];
        if (!p.sound) continue;
        const std::string who = std::string("zonari ") + kLetters[z] + ": ";
        const std::vector<uint8_t> table1 = LogicalSector(medium, m, 0);
        const std::vector<uint8_t> h = LogicalSector(medium, m, p.first);
        const uint16_t nextFree = Le16(h.data());
        if (Le16(h.data() + 2) != p.sizeSectors || h[4] != p.catSectors || h[5] != p.letter ||
            Le16(h.data() + 6) != Le16(table1.data() + z * m.entrySize + 1))
            r.faults.push_back(who + "the catalogue header does not copy the table entry");
        if (nextFree < p.catSectors || nextFree > p.sizeSectors)
            r.faults.push_back(who + "next free sector " + std::to_string(nextFree) +
                               " lies outside the data area");
        std::vector<std::pair<uint32_t, uint32_t>> runs;
        const uint32_t slotsPerSector = m.sectorSize / 32;
        for (uint32_t k = 0; k < (p.catSectors - 1) * slotsPerSector; ++k) {
            const std::vector<uint8_t> sec = LogicalSector(medium, m, p.first + 1 + k / slotsPerSector);
            const uint8_t* e = sec.data() + (k % slotsPerSector) * 32;
            if (e[1] == 0) break;
            ListedFile f;
            f.zonari = z;
            f.slot = static_cast<int>(k);
            f.name.assign(reinterpret_cast<const char*>(e + 1), 15);
            f.fileStart = Le16(e + 22);
            f.fileSectors = e[24];
            const uint16_t length = Le16(e + 16);
            if (f.fileSectors != 0 &&
                (f.fileStart < p.catSectors || f.fileStart + f.fileSectors > nextFree))
                r.faults.push_back(who + "file " + f.name + " at " + std::to_string(f.fileStart) +
                                   "+" + std::to_string(f.fileSectors) +
                                   " lies outside the used area (next free " +
                                   std::to_string(nextFree) + ")");
            for (const auto& [start, n] : runs)
                if (f.fileSectors != 0 && f.fileStart < start + n && start < f.fileStart + f.fileSectors)
                    r.faults.push_back(who + "file " + f.name + " overlaps another file");
            if (f.fileSectors != 0) runs.emplace_back(f.fileStart, f.fileSectors);
            for (uint32_t i = 0; i < f.fileSectors && f.data.size() < length; ++i) {
                const std::vector<uint8_t> d = LogicalSector(medium, m, p.first + f.fileStart + i);
                f.data.insert(f.data.end(), d.begin(), d.end());
            }
            f.data.resize(std::min<std::size_t>(f.data.size(), length));
            r.files.push_back(std::move(f));
        }
    }
    return r;
}

std::string FileKey(const ListedFile& f) { return std::string(1, kLetters[f.zonari]) + ":" + f.name; }

}  // namespace zxft::test
