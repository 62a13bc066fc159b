#include "zonari/Import.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "common/Bytes.h"
#include "common/Letters.h"
#include "zonari/Catalogue.h"
#include "zonari/CatalogueSlots.h"
#include "zonari/SnaSnapshot.h"
#include "zonari/Tap.h"
#include "zonari/TapeBlocks.h"
#include "zonari/Tzx.h"
#include "zonari/Volume.h"
#include "zonari/VolumeFormat.h"
#include "zonari/Z80Snapshot.h"
#include "zonari/ZonariBounds.h"

namespace zxft {

namespace {

constexpr uint32_t kScrSize = 6912;

uint32_t SectorsFor(uint32_t bytes, uint32_t sectorSize) {
    return (bytes + sectorSize - 1) / sectorSize;
}

void SetName(CatEntry& e, const std::string& name15) {
    e.Name.fill(' ');
    std::memcpy(e.Name.data(), name15.data(), std::min<std::size_t>(name15.size(), kNameLength));
}

std::string NameOf(const CatEntry& e) {
    return std::string(reinterpret_cast<const char*>(e.Name.data()), kNameLength);
}

// prefix, counter in decimal, then BaseName's first characters: 15 in all.
std::string GeneratedName(const std::string& prefix, uint8_t counter, const std::string& baseName) {
    std::string n = prefix + std::to_string(counter) + baseName;
    n.resize(kNameLength, ' ');
    return n;
}

// One import into one volume: where it stores, by which geometry, the
// names it makes, and what it reports.
struct ImportRun {
    Volume& v;
    const CylinderGeometry& g;
    Renames& names;
    ImportResult& r;
};

// Reads the whole PC file into DataBuffer; false when it did not all come
// (the system's words for why go into r).
bool ReadWhole(ImportRun& run, Storage& file, uint64_t size) {
    if (size > run.v.DataBuffer.size()) return false;
    const std::size_t n = static_cast<std::size_t>(size);
    const IoResult read = file.ReadAt(0, run.v.DataBuffer.data(), n);
    run.r.cause = CauseOf(read);
    return read.Ok();
}

// The stored sectors behind the file's data hold zeros, not bytes of the
// file imported before.
void ClearTail(ImportRun& run, std::size_t dataEnd, uint32_t fileSectors) {
    const std::size_t end = static_cast<std::size_t>(fileSectors) * run.v.SectorSize();
    if (dataEnd < end) std::memset(run.v.ImportBuffer.data() + dataEnd, 0, end - dataEnd);
}

// The sectors of a new entry, from the front of ImportBuffer.
std::span<const uint8_t> StoredSectors(const Volume& v, const CatEntry& e) {
    return std::span<const uint8_t>(v.ImportBuffer).first(static_cast<std::size_t>(e.FileSectors) *
                                                          v.SectorSize());
}

void Refuse(ImportResult& r, Msg code) { r.refusal = code; }

// The volume did not read or write: the import of this command ends.
void RefuseVolume(const Volume& v, ImportResult& r, Msg code) {
    Refuse(r, code);
    r.mediumFailed = true;
    r.volumeCause = v.FailureCause;
}

// A PC file whose bytes are there but could not be read: that file ends,
// the volume is untouched and the next picked file follows.
void RefuseReadFailure(ImportResult& r) { Refuse(r, Msg::FileLoadError); }

// A tape block with no room for a flag and a checksum, or one that the
// file does not hold whole.
void RefuseFaultyTape(ImportResult& r) { Refuse(r, Msg::FaultyTap); }

}  // namespace

ImportKind ImportKindOf(const std::string& name) {
    if (name.empty()) return ImportKind::None;
    switch (AsciiUpper(name.back())) {
        case '0': return ImportKind::Z80;
        case 'A': return ImportKind::Sna;
        case 'N':
        case 'T': return ImportKind::Bin;
        case 'P': return ImportKind::Tap;
        case 'R': return ImportKind::Scr;
        case 'X': return ImportKind::Tzx;
        default: return ImportKind::None;
    }
}

std::string SkippedKindText(const std::string& name) {
    return "skipped " + name + ": not a tape, screen, snapshot or plain file";
}

std::string BaseName(const std::string& name) {
    const std::size_t n = std::min<std::size_t>(name.size(), kNameLength);
    std::string b = n > 4 ? name.substr(0, n - 4) : std::string();
    b.resize(kNameLength, ' ');
    return b;
}

int TargetZonari(char c) {
    const int i = ZonariIndexIgnoringCase(c);
    return i >= 0 ? i : 35;
}

bool StoreNewFile(Volume& v, const CylinderGeometry& g, const CatEntry& entry,
                  std::span<const uint8_t> data, const NewFilePlace& place, Renames& renames,
                  ImportResult& r) {
    CatEntry e = entry;
    const std::string cameAs = NameOf(e);
    bool renamed = false;
    char c = place.zonari;
    const uint32_t ss = v.SectorSize();
    // Nothing past the bytes handed over is ever written as the file's.
    if (data.size() < static_cast<std::size_t>(e.FileSectors) * ss) {
        v.NewEntry = e;
        Refuse(r, Msg::FileLoadError);
        return false;
    }
    for (;;) {
        const int target = TargetZonari(c);
        const bool named = ZonariIndexIgnoringCase(c) >= 0;
        e.Name[0] = static_cast<uint8_t>(named ? c : '9');
        for (uint8_t& b : e.Name)
            if (b < 0x20 || b >= 0x80) b = '?';
        v.NewEntry = e;
        // Every refusal from here on is this zonari's: the room it would
        // have needed is told with it.
        r.refusedAt = PlacedFile{target, NameOf(e), cameAs, e.Type, e.FileSectors};

        // A zonari of no cylinders, as a plan may lay out, holds nothing;
        // its catalogue's place is the next zonari's.
        if (TableEntry(v, target).SizeSectors == 0) {
            Refuse(r, Msg::NoPlaceInZonari);
            return false;
        }
        if (const auto fault = TableFault(v, g, target)) {
            Refuse(r, Msg::ZonariDamaged);
            r.fault = *fault;
            return false;
        }
        // A catalogue that did not read whole would be written back with
        // zeros where its entries were.
        if (!LoadCatalogue(v, g, target)) {
            RefuseVolume(v, r, Msg::VolumeReadFailed);
            return false;
        }
        if (const auto fault = CatalogueFault(v, target)) {
            Refuse(r, Msg::ZonariDamaged);
            r.fault = *fault;
            return false;
        }
        uint8_t* cat = v.CatBuffer.data();
        CatHeader h = ReadCatHeader(cat);
        if (static_cast<uint32_t>(h.NextFree) + e.FileSectors > h.SizeSectors) {
            Refuse(r, Msg::NoPlaceInZonari);
            return false;
        }
        const CatalogueSlots slots = LoadedSlots(v, target);
        const uint32_t used = slots.Used();
        bool clash = false;
        for (uint32_t k = 0; k < used && !clash; ++k)
            clash = std::memcmp(slots.At(k) + cat_entry::Name, e.Name.data(), kNameLength) == 0;
        if (clash) {
            if (place.mayRename && !renamed) {
                renamed = true;
                ++renames.RenameCounter;
                SetName(e, GeneratedName(renames.RenamePrefix, renames.RenameCounter, place.baseName));
                c = static_cast<char>(e.Name[0]);
                continue;
            }
            r.existingName = NameOf(e);
            Refuse(r, Msg::NameExists);
            return false;
        }
        // The new entry goes into the first free slot, which must lie
        // inside the catalogue.
        if (!slots.Holds(used)) {
            Refuse(r, Msg::NoPlaceInCat);
            return false;
        }
        const uint64_t p = slots.Offset(used);
        const uint64_t first = ZonariFirstSector(g, TableEntry(v, target));
        // Old programs leave bytes in the slot behind the end of the list;
        // filling the first free slot would make them a listed "file". That
        // slot is cleared first: on its own sector it goes to the medium
        // before anything else (it is listed by nothing yet), on the new
        // entry's sector it goes with the entry.
        if (!ClearLeftoverSlot(v, first, slots, used + 1)) {
            RefuseVolume(v, r, Msg::VolumeWriteFailed);
            return false;
        }

        e.FileStart = h.NextFree;
        v.NewEntry = e;
        if (e.FileSectors > 0 && !WriteVolumeSectors(v, first + h.NextFree, e.FileSectors, data.data())) {
            RefuseVolume(v, r, Msg::VolumeWriteFailed);
            return false;
        }
        // NextFree moves past the data before the slot names it: a crash
        // between the two leaves the sectors unused, never an entry over
        // space the next import would write.
        WriteCatEntry(cat + p, e);
        h.NextFree = static_cast<uint16_t>(h.NextFree + e.FileSectors);
        WriteCatHeader(cat, h);
        const uint64_t slotSector = p / ss;
        if (!WriteVolumeSector(v, first, cat) || !FlushVolume(v) ||
            !WriteVolumeSector(v, first + slotSector, cat + slotSector * ss) || !FlushVolume(v)) {
            RefuseVolume(v, r, Msg::VolumeWriteFailed);
            return false;
        }
        r.stored.push_back(NameOf(e));
        r.placed.push_back(PlacedFile{target, NameOf(e), cameAs, e.Type, e.FileSectors});
        r.refusedAt.reset();
        return true;
    }
}

namespace {

// The file's first character names its zonari; a name that is too short
// for a base name still picks one.
NewFilePlace PlaceOfPcFile(const std::string& name) {
    return NewFilePlace{name.empty() ? '\0' : name[0], false, BaseName(name)};
}

// Stores the entry made by a reader from the sectors it left in ImportBuffer.
bool Store(ImportRun& run, const CatEntry& e, const NewFilePlace& place) {
    return StoreNewFile(run.v, run.g, e, StoredSectors(run.v, e), place, run.names, run.r);
}

void ImportScr(ImportRun& run, Storage& file, uint64_t size, const std::string& name) {
    if (size != kScrSize) return Refuse(run.r, Msg::IncorrectScr);
    if (!ReadWhole(run, file, size)) return RefuseReadFailure(run.r);
    std::memcpy(run.v.ImportBuffer.data(), run.v.DataBuffer.data(), kScrSize);
    CatEntry e;
    e.Type = 3;
    SetName(e, BaseName(name));
    e.Length = kScrSize;
    e.Param1 = 16384;
    // A screen takes the sectors the format gives it, zeros behind the picture.
    e.FileSectors = static_cast<uint8_t>(run.v.Traits->ScreenSectors);
    ClearTail(run, kScrSize, e.FileSectors);
    Store(run, e, PlaceOfPcFile(name));
}

void ImportBin(ImportRun& run, Storage& file, uint64_t size, const std::string& name) {
    if (size > kRamSize) return Refuse(run.r, Msg::TooLongFile);
    if (!ReadWhole(run, file, size)) return RefuseReadFailure(run.r);
    const std::size_t n = static_cast<std::size_t>(size);
    std::memcpy(run.v.ImportBuffer.data(), run.v.DataBuffer.data(), n);
    CatEntry e;
    e.Type = 3;
    SetName(e, BaseName(name));
    e.Length = static_cast<uint16_t>(n);
    e.Param1 = 25000;
    e.FileSectors = static_cast<uint8_t>(SectorsFor(static_cast<uint32_t>(n), run.v.SectorSize()));
    ClearTail(run, n, e.FileSectors);
    Store(run, e, PlaceOfPcFile(name));
}

void ImportSnapshot(ImportRun& run, Storage& file, uint64_t size, const std::string& name,
                    ImportKind kind) {
    ImportResult& r = run.r;
    const bool z80 = kind == ImportKind::Z80;
    // The size tests come before the file is read, as the readers' first step.
    if (z80 && size > kZ80MaxFileSize) {
        // Too long for a 48K file; its header tells whether it is one of
        // another machine, which is what the user needs to hear.
        uint8_t head[40] = {};
        const IoResult got = file.ReadAt(0, head, sizeof head);
        if (got.bytes == sizeof head && Z80IsOtherMachine(head, sizeof head)) return Refuse(r, Msg::Only48K);
        return Refuse(r, Msg::TooLongZ80);
    }
    if (!z80 && IsSna128Size(static_cast<std::size_t>(size))) return Refuse(r, Msg::Only48K);
    if (!z80 && size != kSnaFileSize) return Refuse(r, Msg::IncorrectSna);
    if (!ReadWhole(run, file, size)) return RefuseReadFailure(r);
    uint16_t registerAddress = 0;
    const std::size_t n = static_cast<std::size_t>(size);
    uint8_t* in = run.v.DataBuffer.data();
    uint8_t* out = run.v.ImportBuffer.data();
    const auto refusal = z80 ? ReadZ80Snapshot(in, n, out, registerAddress)
                             : ReadSnaSnapshot(in, n, out, registerAddress);
    if (refusal) return Refuse(r, *refusal);
    CatEntry e;
    e.Type = 3;
    SetName(e, BaseName(name));
    e.Length = static_cast<uint16_t>(kRamSize);
    e.Param1 = 16384;
    e.FileSectors = static_cast<uint8_t>(run.v.Traits->SnapshotSectors);
    e.RegisterAddress = registerAddress;
    Store(run, e, PlaceOfPcFile(name));
}

// Why a tape's walk stopped at a block, as the refusal of the rest of it.
void RefuseTape(ImportResult& r, const TapeBlocks& tape, TapeBlocks::Step step) {
    switch (step) {
        case TapeBlocks::Step::TooLong: return Refuse(r, Msg::InvalidTape);
        case TapeBlocks::Step::Failed:
            r.cause = tape.ReadCause();
            return RefuseReadFailure(r);
        case TapeBlocks::Step::Refused: {
            const TapeBlocks::Refusal why = tape.Refused();
            Refuse(r, why.code);
            r.fault = why.text;
            return;
        }
        default: return RefuseFaultyTape(r);
    }
}

// Every tape file (a header and the block behind it) and every headerless
// block of a tape, each stored as soon as it is read: when the tape fails
// half way, what came before it stays stored.
void ImportTapeBlocksFrom(ImportRun& run, TapeBlocks& tape, const std::string& baseName,
                          uint32_t& taken, uint32_t& storedBlocks);

// The walk below, with the place of a refusal kept: which block it met and
// how many came before it into files that were stored.
void ImportTapeBlocks(ImportRun& run, TapeBlocks& tape, const std::string& baseName) {
    uint32_t taken = 0, storedBlocks = 0;
    ImportTapeBlocksFrom(run, tape, baseName, taken, storedBlocks);
    if (!run.r.refusal) return;
    run.r.refusedBlock = taken;
    run.r.blocksStored = storedBlocks;
}

void ImportTapeBlocksFrom(ImportRun& run, TapeBlocks& tape, const std::string& baseName,
                          uint32_t& taken, uint32_t& storedBlocks) {
    ImportResult& r = run.r;
    uint8_t* block = run.v.DataBuffer.data();
    uint8_t* out = run.v.ImportBuffer.data();
    const uint32_t ss = run.v.SectorSize();
    for (;;) {
        uint16_t len = 0;
        // The block a refusal now is at: the one this file begins with.
        taken = storedBlocks + 1;
        TapeBlocks::Step step = tape.Next(block, len);
        if (step == TapeBlocks::Step::End) return;
        if (step != TapeBlocks::Step::Ok) return RefuseTape(r, tape, step);
        if (len < 2) return RefuseFaultyTape(r);

        CatEntry e;
        const bool pair = len == kTapHeaderBlockLength && block[0] == 0x00;  // a header and its data
        if (pair) {
            e.Type = block[1];
            std::string name(reinterpret_cast<const char*>(block + 2), 10);
            SetName(e, name);
            e.Length = GetLe16(block + 12);
            e.Param1 = GetLe16(block + 14);
            e.Param2 = GetLe16(block + 16);
            uint16_t len2 = 0;
            // A header needs the data block behind it.
            taken = storedBlocks + 2;
            step = tape.Next(block, len2);
            // A header at the tape's end is the faulty block itself.
            if (step == TapeBlocks::Step::End) taken = storedBlocks + 1;
            if (step != TapeBlocks::Step::Ok) return RefuseTape(r, tape, step);
            if (len2 < 2) return RefuseFaultyTape(r);
            const std::size_t data = len2 - 2u;
            std::memcpy(out, block + 1, data);
            std::size_t used = data;
            if (e.Type == 0) out[used++] = 0x80;
            const uint32_t sectors = SectorsFor(e.Length, ss);
            // FileSectors is one byte: a 256-byte volume cannot hold a tape
            // file longer than 255 sectors.
            if (sectors > 255) return Refuse(r, Msg::TapeTooLongFor8Bit);
            e.FileSectors = static_cast<uint8_t>(sectors);
            ClearTail(run, used, e.FileSectors);
        } else if (len == kTapHeaderBlockLength) {
            e.Type = 3;
            ++run.names.HeaderlessCounter;
            SetName(e, GeneratedName(run.names.HeaderlessPrefix, run.names.HeaderlessCounter, baseName));
            e.Length = 17;
            e.Param1 = 32768;
            std::memcpy(out, block + 1, 17);
            e.FileSectors = 1;
            ClearTail(run, 17, e.FileSectors);
        } else {
            e.Type = 3;
            ++run.names.HeaderlessCounter;
            SetName(e, GeneratedName(run.names.HeaderlessPrefix, run.names.HeaderlessCounter, baseName));
            e.Length = static_cast<uint16_t>(len - 2);
            e.Param1 = 16384;
            std::memcpy(out, block + 1, len - 2u);
            e.FileSectors = static_cast<uint8_t>(SectorsFor(e.Length, ss));
            ClearTail(run, e.Length, e.FileSectors);
        }
        // A file that is not stored is refused at its first block.
        taken = storedBlocks + 1;
        if (!Store(run, e, NewFilePlace{static_cast<char>(e.Name[0]), true, baseName})) return;
        storedBlocks += pair ? 2 : 1;
    }
}

// After a refusal for room, the rest of the tape as it would be stored:
// each tape file's sectors and the zonari its name points to, and nothing
// stored, named or counted (the counters stay where the import left them).
// The walk stops quietly at the first block it cannot take.
void NoteRestOfTape(ImportRun& run, TapeBlocks& tape, const std::string& baseName) {
    ImportResult& r = run.r;
    if (!r.refusal || (*r.refusal != Msg::NoPlaceInZonari && *r.refusal != Msg::NoPlaceInCat)) return;
    uint8_t* block = run.v.DataBuffer.data();
    const uint32_t ss = run.v.SectorSize();
    uint8_t headerless = run.names.HeaderlessCounter;
    for (;;) {
        uint16_t len = 0;
        if (tape.Next(block, len) != TapeBlocks::Step::Ok || len < 2) return;
        PlacedFile f;
        if (len == kTapHeaderBlockLength && block[0] == 0x00) {
            f.type = block[1];
            f.cameAs = std::string(reinterpret_cast<const char*>(block + 2), 10);
            f.cameAs.resize(kNameLength, ' ');
            const uint32_t sectors = SectorsFor(GetLe16(block + 12), ss);
            uint16_t len2 = 0;
            if (tape.Next(block, len2) != TapeBlocks::Step::Ok || len2 < 2 || sectors > 255) return;
            f.sectors = sectors;
        } else {
            f.cameAs = GeneratedName(run.names.HeaderlessPrefix, ++headerless, baseName);
            f.sectors = len == kTapHeaderBlockLength ? 1 : SectorsFor(len - 2u, ss);
        }
        f.name = f.cameAs;
        f.zonari = TargetZonari(f.cameAs[0]);
        r.behindRefusal.push_back(f);
    }
}

void ImportTap(ImportRun& run, Storage& file, uint64_t size, const std::string& baseName) {
    // An empty file holds no block.
    if (size == 0) return RefuseFaultyTape(run.r);
    TapBlocks tape(file, size);
    ImportTapeBlocks(run, tape, baseName);
    NoteRestOfTape(run, tape, baseName);
    if (run.r.refusal) run.r.tapeBlocks = CountTapBlocks(file, size);
}

void ImportTzx(ImportRun& run, Storage& file, uint64_t size, const std::string& baseName) {
    TzxReader tape(file, size);
    const TapeBlocks::Step start = tape.Start();
    if (start != TapeBlocks::Step::Ok) return RefuseTape(run.r, tape, start);
    ImportTapeBlocks(run, tape, baseName);
    // What was passed over before the import stopped; the rest is not its.
    run.r.passedOver = tape.Passed();
    if (!run.r.refusal && tape.DataBlocks() == 0 && tape.Passed().empty()) Refuse(run.r, Msg::TzxNoData);
    NoteRestOfTape(run, tape, baseName);
}

}  // namespace

ImportResult ImportOneFile(Volume& v, const CylinderGeometry& g, Renames& renames,
                           StorageProvider& storage, const std::string& fullPath,
                           const std::string& name) {
    ImportResult r;
    OpenResult file = storage.Open(fullPath, OpenMode::Read);
    const IoResult sized = file ? file->Size() : IoResult::Refused(0, "");
    if (!sized.Ok()) {
        r.cause = file ? sized.cause : file.Cause();
        Refuse(r, Msg::FileLoadError);
        return r;
    }
    const uint64_t size = sized.bytes;
    const std::string base = BaseName(name);
    ImportRun run{v, g, renames, r};
    switch (ImportKindOf(name)) {
        case ImportKind::Scr: ImportScr(run, *file, size, name); break;
        case ImportKind::Bin: ImportBin(run, *file, size, name); break;
        case ImportKind::Tap: ImportTap(run, *file, size, base); break;
        case ImportKind::Tzx: ImportTzx(run, *file, size, base); break;
        case ImportKind::Sna:
        case ImportKind::Z80: ImportSnapshot(run, *file, size, name, ImportKindOf(name)); break;
        case ImportKind::None: break;
    }
    return r;
}

}  // namespace zxft
