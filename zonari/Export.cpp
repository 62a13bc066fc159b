#include "zonari/Export.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/Bytes.h"
#include "common/Letters.h"
#include "zonari/Catalogue.h"
#include "zonari/SafeFileName.h"
#include "zonari/Tap.h"
#include "zonari/TzxWrite.h"
#include "zonari/Volume.h"
#include "zonari/Z80Snapshot.h"
#include "zonari/ZonariBounds.h"

namespace zxft {

namespace {

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    const char last = folder.back();
    if (last == '/' || last == '\\') return folder + name;
    return folder + "/" + name;
}

// An open output file that remembers whether every write went through.
struct OutFile {
    std::unique_ptr<Storage> storage;
    uint64_t pos = 0;
    bool ok = true;
    std::string cause;   // the system's words for the write that failed

    void Write(const uint8_t* p, std::size_t n) {
        if (!ok || n == 0) return;
        Note(storage->WriteAt(pos, p, n));
        pos += n;
    }
    // A file gets its name only whole: flushed, then committed; one that
    // failed is dropped with its temporary.
    bool Close() {
        if (ok) Note(storage->Commit());
        storage.reset();
        return ok;
    }
    void Note(const IoResult& r) {
        if (r.Ok()) return;
        ok = false;
        cause = CauseOf(r);
    }
};

// What a file is saved as. The length the entry claims decides, so that a
// file whose sectors hold less keeps its kind: a data block's length field
// holds Length + 2 in 16 bits, so a longer file cannot be a tape block and
// is saved whole as a plain file.
enum class SavedAs { Bin, Z80, Tape };
SavedAs SavedAsOf(const CatEntry& e, bool plain) {
    if (plain || (!e.IsSnapshot() && e.Length > kTapMaxDataLength)) return SavedAs::Bin;
    return e.IsSnapshot() ? SavedAs::Z80 : SavedAs::Tape;
}

const char* TapeExtension(TapeFormat f) { return f == TapeFormat::Tzx ? ".tzx" : ".tap"; }

// The start of a TZX: its header and the text block saying where it came from.
void WriteTzxStart(OutFile& f, const std::string& description) {
    uint8_t header[kTzxHeaderSize];
    BuildTzxHeader(header);
    f.Write(header, sizeof header);
    const std::vector<uint8_t> text = TzxTextBlock(description);
    f.Write(text.data(), text.size());
}

// A TAP block of length bytes begins, in a TZX, as a standard-speed block.
void BeginTzxBlock(OutFile& f, uint16_t length) {
    uint8_t lead[kTzxDataLeadSize];
    BuildTzxDataLead(length, lead);
    f.Write(lead, sizeof lead);
}

}  // namespace

std::string ExportBaseName(const CatEntry& e) {
    // The trailing spaces of all 15 bytes go first; the search for the last
    // non-space stops at the first character.
    std::size_t end = kNameLength;
    while (end > 1 && e.Name[end - 1] == ' ') --end;
    // Then a zero byte ends the name, so spaces right before it stay.
    std::size_t n = 0;
    while (n < end && e.Name[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(e.Name.data()), n);
}

std::vector<SelectionItem> SelectionPicks(const AppState& s) {
    const int count = std::clamp(s.Browser.SelectionCount, 0, kMaxSelection);
    return {s.Browser.Selection.begin(), s.Browser.Selection.begin() + count};
}

ExportResult ExportSelection(Volume& v, const AppState& s, StorageProvider& storage,
                             const std::string& folder, bool plain, const AskReplace& ask,
                             const TapeChoice& tape) {
    return ExportPicks(v, GeometryOf(s), storage, SelectionPicks(s), s.Browser.CurrentZonari,
                       folder, plain, ask, tape);
}

TapeSurvey SurveyTapes(Volume& v, const CylinderGeometry& g,
                       const std::vector<SelectionItem>& picks, int shownZonari) {
    TapeSurvey t;
    int loaded = kNoZonari;
    for (const SelectionItem& item : picks) {
        if (item.zonari >= kZonariCount || item.slot < 0) continue;
        // The export tells what a catalogue that cannot be read stops; here
        // it only holds no tape file.
        if (item.zonari != loaded) {
            if (!LoadCatalogue(v, g, item.zonari)) {
                loaded = kNoZonari;
                continue;
            }
            loaded = item.zonari;
        }
        const CatalogueSlots slots = LoadedSlots(v, item.zonari);
        if (!slots.Holds(static_cast<uint32_t>(item.slot))) continue;
        const CatEntry e = slots.Entry(static_cast<uint32_t>(item.slot));
        if (!FileInsideZonari(v, item.zonari, e) || SavedAsOf(e, false) != SavedAs::Tape) continue;
        if (t.zonaris.empty()) t.firstName = SafeFileName(ExportBaseName(e));
        if (std::find(t.zonaris.begin(), t.zonaris.end(), item.zonari) == t.zonaris.end())
            t.zonaris.push_back(item.zonari);
    }
    if (shownZonari >= 0 && shownZonari < kZonariCount) LoadCatalogue(v, g, shownZonari);
    return t;
}

ExportResult ExportPicks(Volume& v, const CylinderGeometry& g, StorageProvider& storage,
                         const std::vector<SelectionItem>& picks, int shownZonari,
                         const std::string& folder, bool plain, const AskReplace& ask,
                         const TapeChoice& tape) {
    ExportResult r;
    r.tapeFormat = tape.format;
    r.folder = storage.FolderName(folder);
    OutFile tap;
    std::string tapPath;
    bool tapKept = false;     // the TAP file exists and stays: tape files are not saved
    bool replaceAll = false;
    uint8_t* data = v.DataBuffer.data();
    const uint32_t ss = v.SectorSize();

    // Whether path may be written: it is new, or the user lets it be replaced.
    auto mayWrite = [&](const std::string& path) {
        if (storage.KindOf(path) == TargetKind::Missing || replaceAll) return true;
        const ReplaceAnswer a = ask ? ask(path) : ReplaceAnswer::Skip;
        if (a == ReplaceAnswer::ReplaceAll) replaceAll = true;
        if (a == ReplaceAnswer::Skip) r.kept.push_back(path);
        return a != ReplaceAnswer::Skip;
    };
    auto create = [&](const std::string& path, OutFile& f) {
        OpenResult opened = storage.Open(path, OpenMode::Create);
        f.storage = opened.Take();
        f.pos = 0;
        f.ok = true;
        if (!f.storage) {
            r.createFailed = true;
            r.failedPath = path;
            r.cause = opened.Cause();
        }
        return static_cast<bool>(f.storage);
    };
    auto stopOnWriteFailure = [&](const std::string& path, const OutFile& f) {
        r.failure = Msg::PcFileWriteFailed;
        r.failedPath = path;
        r.cause = f.cause;
    };
    auto stopOnVolumeFailure = [&]() {
        r.failure = Msg::VolumeReadFailed;
        r.cause = v.FailureCause;
    };

    for (std::size_t i = 0; i < picks.size() && !r.createFailed && !r.failure; ++i) {
        const SelectionItem item = picks[i];
        if (item.zonari >= kZonariCount || item.slot < 0) continue;
        // What the volume did not give is not saved as if it were the file.
        if (!LoadCatalogue(v, g, item.zonari)) {
            stopOnVolumeFailure();
            break;
        }
        const CatalogueSlots slots = LoadedSlots(v, item.zonari);
        // A pick made before the catalogue changed may point past its end.
        if (!slots.Holds(static_cast<uint32_t>(item.slot))) continue;
        CatEntry e = slots.Entry(static_cast<uint32_t>(item.slot));
        const SavedAs as = SavedAsOf(e, plain);
        // Sectors outside the zonari are another zonari's, the table's or
        // nothing at all: they are not this file, whatever the entry says.
        if (!FileInsideZonari(v, item.zonari, e)) {
            r.outside.push_back(ExportResult::Outside{
                item.zonari, ExportBaseName(e), e.FileStart,
                static_cast<uint32_t>(e.FileStart + e.FileSectors - 1),
                TableEntry(v, item.zonari).SizeSectors});
            continue;
        }

        const std::size_t got = static_cast<std::size_t>(e.FileSectors) * ss;
        if (!ReadVolumeSectors(v, ZonariFirstSector(g, TableEntry(v, item.zonari)) + e.FileStart,
                               e.FileSectors, data)) {
            stopOnVolumeFailure();
            break;
        }
        // Bytes past the file's sectors (a Length beyond them, a snapshot of
        // fewer than 48K) are zero, never the file read before.
        const std::size_t need = std::max<std::size_t>(e.Length + 1u, kRamSize);
        if (got < need) std::memset(data + got, 0, need - got);
        // A Length beyond the sectors is not made up with zeros: the file is
        // what its sectors hold, and the rest is told as missing. A snapshot
        // is always the whole RAM; its missing part stays zero.
        if (e.Length > got) {
            r.cut.push_back(ExportResult::Cut{item.zonari, ExportBaseName(e), e.Length,
                                              static_cast<uint32_t>(got)});
            if (!e.IsSnapshot()) e.Length = static_cast<uint16_t>(got);
        }

        const std::string base = SafeFileName(ExportBaseName(e));
        if (as == SavedAs::Bin) {
            OutFile f;
            const std::string path = JoinPath(folder, base + ".bin");
            if (!mayWrite(path)) continue;
            if (!create(path, f)) break;
            f.Write(data, e.Length);
            if (!f.Close()) {
                stopOnWriteFailure(path, f);
                break;
            }
            ++r.otherFiles;
            r.saved.push_back(path);
        } else if (as == SavedAs::Z80) {
            OutFile f;
            const std::string path = JoinPath(folder, base + ".z80");
            if (!mayWrite(path)) continue;
            if (!create(path, f)) break;
            uint8_t header[kZ80HeaderSize];
            BuildZ80Header(data, e.RegisterAddress, header);
            f.Write(header, sizeof header);
            f.Write(data, kRamSize);
            if (!f.Close()) {
                stopOnWriteFailure(path, f);
                break;
            }
            ++r.otherFiles;
            r.saved.push_back(path);
        } else {
            if (tapKept) continue;
            const bool tzx = tape.format == TapeFormat::Tzx;
            if (!tap.storage) {
                tapPath = tape.path.empty() ? JoinPath(folder, base + TapeExtension(tape.format))
                                            : tape.path;
                if (!mayWrite(tapPath)) {
                    tapKept = true;
                    continue;
                }
                if (!create(tapPath, tap)) break;
                if (tzx) WriteTzxStart(tap, tape.description);
            }
            uint8_t lead[kTapLeadSize];
            BuildTapLead(e, lead);
            if (tzx) {
                // The same two blocks as in a TAP, each behind its own lead.
                BeginTzxBlock(tap, kTapHeaderBlockLength);
                tap.Write(lead + kTapLeadHeaderAt, kTapHeaderBlockLength);
                BeginTzxBlock(tap, GetLe16(lead + kTapLeadDataLengthAt));
                tap.Write(lead + kTapLeadFlagAt, 1);
            } else {
                tap.Write(lead, sizeof lead);
            }
            data[e.Length] = TapDataChecksum(data, e.Length);
            tap.Write(data, e.Length + 1u);
            if (!tap.ok) {
                stopOnWriteFailure(tapPath, tap);
                break;
            }
        }
    }
    // A tape cut short by a failure is not left half written.
    if (tap.storage && r.failure) tap.storage.reset();
    if (tap.storage) {
        if (tap.Close() && !r.failure) {
            ++r.tapFiles;
            r.saved.push_back(tapPath);
        } else if (!r.failure) {
            stopOnWriteFailure(tapPath, tap);
        }
    }
    // The catalogue shown is what the buffer holds after the export.
    if (shownZonari >= 0 && shownZonari < kZonariCount) LoadCatalogue(v, g, shownZonari);
    return r;
}

std::string ExportStatusText(const ExportResult& r) {
    const char* tape = r.tapeFormat == TapeFormat::Tzx ? " TZX, " : " TAP, ";
    std::string text = std::to_string(r.tapFiles) + tape + std::to_string(r.otherFiles) +
                       " Z80/bin file saved";
    if (!r.kept.empty()) text += ", " + std::to_string(r.kept.size()) + " not replaced";
    return text + ". Folder: " + r.folder;
}

}  // namespace zxft
