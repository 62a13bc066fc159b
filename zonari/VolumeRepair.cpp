/*
 * Mends the faults a volume check found, in an order where each step rests on the one before: the
 * zonari table and its copy, then bad catalogue entries, then space lost at the end of a zonari.
 * Candidate tables are put into SectorBuffer for a trial, because TableSound judges the table the
 * volume holds in memory. Catalogue changes are made in CatBuffer and written from there. Each
 * write is flushed before the next, and the first that fails ends the repair. Replacing the table
 * also ends it, so further faults need a new check.
 */
#include "zonari/VolumeRepair.h"

#include <algorithm>
#include <cstring>

#include "common/Letters.h"
#include "zonari/Catalogue.h"
#include "zonari/ZonariBounds.h"

namespace zxft {

namespace {

bool Has(const VolumeCheckResult& r, CheckFaultKind kind) {
    return std::any_of(r.faults.begin(), r.faults.end(), [&](const CheckFault& f) { return f.kind == kind; });
}

}  // namespace

// Stricter than the bounds alone: each entry must carry the letter of its own place, even one of
// no sectors, which is then spared the bounds check.
bool TableSound(const Volume& v, const CylinderGeometry& g) {
    for (int z = 0; z < kZonariCount; ++z) {
        if (TableEntry(v, z).Letter != static_cast<uint8_t>(ZonariLetter(z))) return false;
        if (TableEntry(v, z).SizeSectors == 0) continue;
        if (TableFault(v, g, z)) return false;
    }
    return true;
}

// Looks for a catalogue header at the start of each cylinder and builds a table from those found.
// Gives nothing unless every zonari turns up exactly once and the result is sound. SectorBuffer is
// left as it was.
std::optional<std::vector<uint8_t>> TableFromHeaders(Volume& v, const CylinderGeometry& g) {
    const uint64_t perCylinder = g.SectorsPerCylinder();
    const auto sectors = VolumeSectors(v);
    if (perCylinder == 0 || !sectors) return std::nullopt;
    // StartCylinder has 16 bits, so no header can name a cylinder past 65535.
    const uint64_t cylinders = std::min<uint64_t>(*sectors / perCylinder, 0x10000);
    const uint32_t ss = v.SectorSize();
    std::vector<uint8_t> header(ss);
    std::vector<int> found(kZonariCount, 0);
    std::vector<uint8_t> table(kTableBytes, 0);
    // Cylinder 0 holds the table itself.
    for (uint64_t c = 1; c < cylinders; ++c) {
        if (!ReadVolumeSectors(v, c * perCylinder, 1, header.data())) continue;
        const CatHeader h = ReadCatHeader(header.data());
        const int z = ZonariIndexOf(static_cast<char>(h.Letter));
        // A header must name the cylinder it was read from. One that says cylinder 7 but lies at
        // cylinder 10 is a stray copy, perhaps inside a file's data.
        if (z < 0 || h.StartCylinder != c || h.CatSectors == 0 || h.SizeSectors < h.CatSectors) continue;
        if (h.NextFree < h.CatSectors || h.NextFree > h.SizeSectors) continue;
        ++found[z];
        WriteZonariEntry(table.data(), v.EntrySize(), z,
                         ZonariEntry{h.Letter, h.StartCylinder, h.CatSectors, h.SizeSectors});
    }
    // A zonari with no usable header counts 0 and one with two claims counts 2. Either way its
    // place would be a guess, so the rebuild is given up.
    for (int n : found)
        if (n != 1) return std::nullopt;
    if (ss == 256) {
        // 36 entries of 6 bytes end at byte 216, so the mark overwrites none of them.
        table[kEightBitMarkOffset] = 'J';
        table[kEightBitMarkOffset + 1] = 'R';
    }
    // The trial table is swapped in for TableSound and the old one put back whatever the verdict.
    std::vector<uint8_t> kept = v.SectorBuffer;
    std::memcpy(v.SectorBuffer.data(), table.data(), ss);
    const bool sound = TableSound(v, g);
    v.SectorBuffer = kept;
    if (!sound) return std::nullopt;
    table.resize(ss);
    return table;
}

// SectorBuffer must hold the table that the check was made on, under the same geometry. After a
// failed write the result still lists the repairs already made.
RepairResult RepairVolume(Volume& v, const CylinderGeometry& g, const VolumeCheckResult& checked,
                          const SaveBeforeDrop& save) {
    VolumeCheckResult found = checked;
    RepairResult r;
    const uint32_t ss = v.SectorSize();
    auto failed = [&]() {
        r.writeFailed = true;
        r.cause = v.FailureCause;
        return r;
    };
    const bool tableRead = !Has(found, CheckFaultKind::TableUnreadable);
    // An unreadable table counts here too, as the copy is then the first source to restore it
    // from.
    const bool copyOff = Has(found, CheckFaultKind::TableCopyDiffers) ||
                         Has(found, CheckFaultKind::TableCopyUnreadable) || !tableRead;
    if (copyOff) {
        std::vector<uint8_t> copy(ss);
        const bool copyRead = ReadVolumeSectors(v, 2, 1, copy.data());
        if (tableRead && TableSound(v, g)) {
            // The table is sound: its copy is made from it.
            if (!WriteVolumeSector(v, 2, v.SectorBuffer.data()) || !FlushVolume(v)) return failed();
            r.made.push_back({RepairKind::CopyFromTable});
        } else if (copyRead) {
            std::vector<uint8_t> table = v.SectorBuffer;
            // The copy is tried in the table's place. It stays there only if it is sound and its
            // write succeeds.
            std::memcpy(v.SectorBuffer.data(), copy.data(), ss);
            if (!TableSound(v, g)) {
                v.SectorBuffer = table;
                // Neither is sound: the headers say where each zonari lies.
                // The copy goes first, as init writes them: a crash between
                // leaves a sound copy for the next repair to take.
                if (const auto rebuilt = TableFromHeaders(v, g)) {
                    if (!WriteVolumeSector(v, 2, rebuilt->data()) || !FlushVolume(v) ||
                        !WriteVolumeSector(v, 0, rebuilt->data()) || !FlushVolume(v))
                        return failed();
                    // Memory follows only once both writes are flushed, so a failure leaves the
                    // old table in the buffer.
                    std::memcpy(v.SectorBuffer.data(), rebuilt->data(), ss);
                    r.made.push_back({RepairKind::TableRebuilt});
                    return r;
                }
            } else {
                if (!WriteVolumeSector(v, 0, copy.data()) || !FlushVolume(v)) {
                    v.SectorBuffer = table;
                    return failed();
                }
                r.made.push_back({RepairKind::TableFromCopy});
                // The zonaris now lie where the copy puts them: what was
                // found under the old table says nothing of them.
                return r;
            }
        }
    }
    // Without a save function no entry is dropped, and one it returns false for stays in the
    // catalogue.
    if (save) {
        // The bad entries, the highest slot of a zonari first, so that the
        // slots of the others do not move under them.
        std::vector<std::pair<int, int>> bad;
        for (const CheckFault& f : found.faults)
            if (f.kind == CheckFaultKind::FileOutsideZonari || f.kind == CheckFaultKind::FileInCatalogue ||
                f.kind == CheckFaultKind::FilesOverlap)
                bad.emplace_back(f.zonari, f.slot);
        std::sort(bad.begin(), bad.end(), [](auto x, auto y) { return x.first != y.first ? x.first < y.first : x.second > y.second; });
        // A file with two faults is listed twice. Dropping its slot a second time would remove the
        // entry that had just moved into it.
        bad.erase(std::unique(bad.begin(), bad.end()), bad.end());
        bool dropped = false;
        for (const auto& [z, slot] : bad) {
            // The catalogue is loaded after save, so CatBuffer holds this zonari's whatever save
            // did with the volume.
            if (TableFault(v, g, z) || !save(z, slot) || !LoadCatalogue(v, g, z)) continue;
            const CatalogueSlots slots = LoadedSlots(v, z);
            const uint32_t used = slots.Used();
            if (static_cast<uint32_t>(slot) >= used) continue;
            Repair made{RepairKind::EntryDropped, z};
            {
                const CatEntry e = slots.Entry(static_cast<uint32_t>(slot));
                // The name ends at its first zero or after 15 bytes. It is taken now because the
                // shift below overwrites the slot.
                made.file.assign(e.Name.begin(), std::find(e.Name.begin(), e.Name.end(), 0));
                while (!made.file.empty() && made.file.back() == ' ') made.file.pop_back();
            }
            uint8_t* cat = v.CatBuffer.data();
            // Closes the gap from the slot upwards: with 6 used and slot 3 dropped, 4 moves to 3,
            // 5 moves to 4, and 5 is cleared. A stop between two writes leaves one entry listed
            // twice but loses none of the others.
            for (uint32_t k = static_cast<uint32_t>(slot); k < used; ++k) {
                const uint64_t p = slots.Offset(k);
                if (k + 1 < used) std::memcpy(cat + p, cat + slots.Offset(k + 1), kCatEntrySize);
                else std::memset(cat + p, 0, kCatEntrySize);
                // Only the sector holding the changed slot is written: byte 1152 with 512-byte
                // sectors lies in catalogue sector 2.
                const uint64_t rel = p / ss;
                if (!WriteVolumeSector(v, v.CatFirstSector + rel, cat + rel * ss) || !FlushVolume(v))
                    return failed();
            }
            r.made.push_back(made);
            dropped = true;
        }
        // What the drops left behind, leaked space among it, as it now stands.
        if (dropped) found = CheckWholeVolume(v, g);
    }
    for (const CheckFault& f : found.faults) {
        if (f.kind != CheckFaultKind::Leaked) continue;
        const int z = f.zonari;
        if (TableFault(v, g, z) || !LoadCatalogue(v, g, z) || CatalogueFault(v, z)) continue;
        uint8_t* cat = v.CatBuffer.data();
        CatHeader h = ReadCatHeader(cat);
        // The leak as found must still be the catalogue's: nothing is
        // lowered past a file.
        if (h.NextFree != f.a + f.b) continue;
        const uint64_t from = h.NextFree;
        // f.b is the lowered NextFree and f.a the sectors given back: 10 and 30 match a NextFree
        // of 40, which becomes 30.
        h.NextFree = static_cast<uint16_t>(f.b);
        WriteCatHeader(cat, h);
        if (!WriteVolumeSector(v, v.CatFirstSector, cat) || !FlushVolume(v)) return failed();
        r.made.push_back({RepairKind::LeakGivenBack, z, from, f.b});
    }
    v.CatZonari = kNoZonari;
    return r;
}

}  // namespace zxft
