#include "zonari/Import.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "common/Bytes.h"
#include "common/Letters.h"
#include "zonari/Catalogue.h"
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

CatEntry LoadNewEntry(const AppState& s) { return ReadCatEntry(s.NewEntry.data()); }
void SaveNewEntry(AppState& s, const CatEntry& e) { WriteCatEntry(s.NewEntry.data(), e); }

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

// Reads the whole PC file into DataBuffer; false when it did not all come
// (the system's words for why go into r).
bool ReadWhole(AppState& s, Storage& file, uint64_t size, ImportResult& r) {
    if (size > s.Browser.DataBuffer.size()) return false;
    const std::size_t n = static_cast<std::size_t>(size);
    const IoResult read = file.ReadAt(0, s.Browser.DataBuffer.data(), n);
    r.cause = CauseOf(read);
    return read.Ok();
}

// The stored sectors behind the file's data hold zeros, not bytes of the
// file imported before.
void ClearTail(AppState& s, std::size_t dataEnd, uint32_t fileSectors) {
    const std::size_t end = static_cast<std::size_t>(fileSectors) * s.Volume.SectorSize;
    if (dataEnd < end) std::memset(s.ImportBuffer.data() + dataEnd, 0, end - dataEnd);
}

void Refuse(ImportResult& r, Msg code, const std::string& caption = {}) {
    r.refusal = code;
    r.caption = caption;
    if (code == Msg::VolumeReadFailed || code == Msg::VolumeWriteFailed) r.mediumFailed = true;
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

bool StoreNewFile(AppState& s, char c, bool mayRename, const std::string& baseName,
                  ImportResult& r) {
    CatEntry e = LoadNewEntry(s);
    const std::string cameAs = NameOf(e);
    bool renamed = false;
    const uint32_t ss = s.Volume.SectorSize;
    for (;;) {
        const int target = TargetZonari(c);
        const bool named = ZonariIndexIgnoringCase(c) >= 0;
        e.Name[0] = static_cast<uint8_t>(named ? c : '9');
        for (uint8_t& b : e.Name)
            if (b < 0x20 || b >= 0x80) b = '?';

        // A zonari of no cylinders, as a plan may lay out, holds nothing;
        // its catalogue's place is the next zonari's.
        if (TableEntry(s, target).SizeSectors == 0) {
            SaveNewEntry(s, e);
            Refuse(r, Msg::NoPlaceInZonari);
            return false;
        }
        if (const auto fault = TableFault(s, target)) {
            SaveNewEntry(s, e);
            Refuse(r, Msg::ZonariDamaged);
            r.text = *fault;
            return false;
        }
        // A catalogue that did not read whole would be written back with
        // zeros where its entries were.
        if (!LoadCatalogue(s, target)) {
            Refuse(r, Msg::VolumeReadFailed);
            return false;
        }
        if (const auto fault = CatalogueFault(s, target)) {
            SaveNewEntry(s, e);
            Refuse(r, Msg::ZonariDamaged);
            r.text = *fault;
            return false;
        }
        uint8_t* cat = s.Browser.CatBuffer.data();
        CatHeader h = ReadCatHeader(cat);
        if (static_cast<uint32_t>(h.NextFree) + e.FileSectors > h.SizeSectors) {
            Refuse(r, Msg::NoPlaceInZonari);
            return false;
        }
        const uint32_t end = CatalogueBytes(s, target);
        uint32_t p = ss;
        bool clash = false;
        for (; p + kCatEntrySize <= end; p += kCatEntrySize) {
            const uint8_t* slot = cat + p;
            if (slot[cat_entry::Name] == 0) break;
            if (std::memcmp(slot + cat_entry::Name, e.Name.data(), kNameLength) == 0) {
                clash = true;
                break;
            }
        }
        if (clash) {
            if (mayRename && !renamed) {
                renamed = true;
                ++s.RenameCounter;
                SetName(e, GeneratedName(s.RenamePrefix, s.RenameCounter, baseName));
                c = static_cast<char>(e.Name[0]);
                SaveNewEntry(s, e);
                continue;
            }
            SaveNewEntry(s, e);
            r.status = NameOf(e);
            Refuse(r, Msg::NameExists, NameOf(e));
            return false;
        }
        if (p + kCatEntrySize > end) {
            SaveNewEntry(s, e);
            Refuse(r, Msg::NoPlaceInCat);
            return false;
        }

        e.FileStart = h.NextFree;
        SaveNewEntry(s, e);
        const uint64_t first = ZonariFirstSector(s, TableEntry(s, target));
        if (e.FileSectors > 0 &&
            !WriteVolumeSectors(s.Volume, first + h.NextFree, e.FileSectors, s.ImportBuffer.data())) {
            Refuse(r, Msg::VolumeWriteFailed);
            return false;
        }
        // NextFree moves past the data before the slot names it: a crash
        // between the two leaves the sectors unused, never an entry over
        // space the next import would write.
        WriteCatEntry(cat + p, e);
        h.NextFree = static_cast<uint16_t>(h.NextFree + e.FileSectors);
        WriteCatHeader(cat, h);
        const uint32_t slotSector = p / ss;
        if (!WriteVolumeSector(s.Volume, first, cat) || !FlushVolume(s.Volume) ||
            !WriteVolumeSector(s.Volume, first + slotSector, cat + static_cast<std::size_t>(slotSector) * ss) ||
            !FlushVolume(s.Volume)) {
            Refuse(r, Msg::VolumeWriteFailed);
            return false;
        }
        r.stored.push_back(NameOf(e));
        r.placed.push_back(PlacedFile{target, NameOf(e), cameAs, e.Type});
        return true;
    }
}

void ImportScr(AppState& s, Storage& file, uint64_t size, const std::string& name, ImportResult& r) {
    if (size != kScrSize) return Refuse(r, Msg::IncorrectScr);
    if (!ReadWhole(s, file, size, r)) return RefuseReadFailure(r);
    std::memcpy(s.ImportBuffer.data(), s.Browser.DataBuffer.data(), kScrSize);
    std::memset(s.ImportBuffer.data() + kScrSize, 0, 7168 - kScrSize);
    CatEntry e;
    e.Type = 3;
    SetName(e, BaseName(name));
    e.Length = kScrSize;
    e.Param1 = 16384;
    e.FileSectors = static_cast<uint8_t>(VolumeTraits(s.Volume).ScreenSectors);
    ClearTail(s, 7168, e.FileSectors);
    SaveNewEntry(s, e);
    StoreNewFile(s, name.empty() ? '\0' : name[0], false, BaseName(name), r);
}

void ImportBin(AppState& s, Storage& file, uint64_t size, const std::string& name, ImportResult& r) {
    if (size > kRamSize) return Refuse(r, Msg::TooLongFile);
    if (!ReadWhole(s, file, size, r)) return RefuseReadFailure(r);
    const std::size_t n = static_cast<std::size_t>(size);
    std::memcpy(s.ImportBuffer.data(), s.Browser.DataBuffer.data(), n);
    CatEntry e;
    e.Type = 3;
    SetName(e, BaseName(name));
    e.Length = static_cast<uint16_t>(n);
    e.Param1 = 25000;
    e.FileSectors = static_cast<uint8_t>(SectorsFor(static_cast<uint32_t>(n), s.Volume.SectorSize));
    ClearTail(s, n, e.FileSectors);
    SaveNewEntry(s, e);
    StoreNewFile(s, name.empty() ? '\0' : name[0], false, BaseName(name), r);
}

void ImportSnapshot(AppState& s, Storage& file, uint64_t size, const std::string& name,
                    ImportKind kind, ImportResult& r) {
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
    if (!ReadWhole(s, file, size, r)) return RefuseReadFailure(r);
    uint16_t registerAddress = 0;
    const std::size_t n = static_cast<std::size_t>(size);
    const auto refusal = z80 ? ReadZ80Snapshot(s.Browser.DataBuffer.data(), n, s.ImportBuffer.data(),
                                               registerAddress)
                             : ReadSnaSnapshot(s.Browser.DataBuffer.data(), n, s.ImportBuffer.data(),
                                               registerAddress);
    if (refusal) return Refuse(r, *refusal);
    CatEntry e;
    e.Type = 3;
    SetName(e, BaseName(name));
    e.Length = static_cast<uint16_t>(kRamSize);
    e.Param1 = 16384;
    e.FileSectors = static_cast<uint8_t>(VolumeTraits(s.Volume).SnapshotSectors);
    e.RegisterAddress = registerAddress;
    SaveNewEntry(s, e);
    StoreNewFile(s, name.empty() ? '\0' : name[0], false, BaseName(name), r);
}

namespace {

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
            r.text = why.text;
            return;
        }
        default: return RefuseFaultyTape(r);
    }
}

// Every tape file (a header and the block behind it) and every headerless
// block of a tape, each stored as soon as it is read: when the tape fails
// half way, what came before it stays stored.
void ImportTapeBlocks(AppState& s, TapeBlocks& tape, const std::string& baseName, ImportResult& r) {
    uint8_t* block = s.Browser.DataBuffer.data();
    uint8_t* out = s.ImportBuffer.data();
    const uint32_t ss = s.Volume.SectorSize;
    for (;;) {
        uint16_t len = 0;
        TapeBlocks::Step step = tape.Next(block, len);
        if (step == TapeBlocks::Step::End) return;
        if (step != TapeBlocks::Step::Ok) return RefuseTape(r, tape, step);
        if (len < 2) return RefuseFaultyTape(r);

        CatEntry e;
        if (len == kTapHeaderBlockLength && block[0] == 0x00) {
            e.Type = block[1];
            std::string name(reinterpret_cast<const char*>(block + 2), 10);
            SetName(e, name);
            e.Length = GetLe16(block + 12);
            e.Param1 = GetLe16(block + 14);
            e.Param2 = GetLe16(block + 16);
            uint16_t len2 = 0;
            // A header needs the data block behind it.
            step = tape.Next(block, len2);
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
            ClearTail(s, used, e.FileSectors);
        } else if (len == kTapHeaderBlockLength) {
            e.Type = 3;
            ++s.HeaderlessCounter;
            SetName(e, GeneratedName(s.HeaderlessPrefix, s.HeaderlessCounter, baseName));
            e.Length = 17;
            e.Param1 = 32768;
            std::memcpy(out, block + 1, 17);
            e.FileSectors = 1;
            ClearTail(s, 17, e.FileSectors);
        } else {
            e.Type = 3;
            ++s.HeaderlessCounter;
            SetName(e, GeneratedName(s.HeaderlessPrefix, s.HeaderlessCounter, baseName));
            e.Length = static_cast<uint16_t>(len - 2);
            e.Param1 = 16384;
            std::memcpy(out, block + 1, len - 2u);
            e.FileSectors = static_cast<uint8_t>(SectorsFor(e.Length, ss));
            ClearTail(s, e.Length, e.FileSectors);
        }
        SaveNewEntry(s, e);
        if (!StoreNewFile(s, static_cast<char>(e.Name[0]), true, baseName, r)) return;
    }
}

}  // namespace

void ImportTap(AppState& s, Storage& file, uint64_t size, const std::string& baseName,
               ImportResult& r) {
    // An empty file holds no block.
    if (size == 0) return RefuseFaultyTape(r);
    TapBlocks tape(file, size);
    ImportTapeBlocks(s, tape, baseName, r);
}

void ImportTzx(AppState& s, Storage& file, uint64_t size, const std::string& baseName,
               ImportResult& r) {
    TzxReader tape(file, size);
    const TapeBlocks::Step start = tape.Start();
    if (start != TapeBlocks::Step::Ok) return RefuseTape(r, tape, start);
    ImportTapeBlocks(s, tape, baseName, r);
    for (const TzxReader::PassedOver& p : tape.Passed())
        r.notStored.push_back(MessageText(Msg::TzxBlockNotStored, {std::to_string(p.block), p.kind}));
    if (!r.refusal && tape.DataBlocks() == 0 && tape.Passed().empty()) Refuse(r, Msg::TzxNoData);
}

ImportResult ImportOneFile(AppState& s, StorageProvider& storage, const std::string& fullPath,
                           const std::string& name) {
    ImportResult r;
    std::unique_ptr<Storage> file = storage.Open(fullPath, OpenMode::Read);
    const IoResult sized = file ? file->Size() : IoResult::Refused(0, "");
    if (!sized.Ok()) {
        r.cause = file ? sized.cause : storage.openFailure;
        Refuse(r, Msg::FileLoadError);
        return r;
    }
    const uint64_t size = sized.bytes;
    const std::string base = BaseName(name);
    switch (ImportKindOf(name)) {
        case ImportKind::Scr: ImportScr(s, *file, size, name, r); break;
        case ImportKind::Bin: ImportBin(s, *file, size, name, r); break;
        case ImportKind::Tap: ImportTap(s, *file, size, base, r); break;
        case ImportKind::Tzx: ImportTzx(s, *file, size, base, r); break;
        case ImportKind::Sna:
        case ImportKind::Z80: ImportSnapshot(s, *file, size, name, ImportKindOf(name), r); break;
        case ImportKind::None: break;
    }
    return r;
}

}  // namespace zxft
