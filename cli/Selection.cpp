#include "cli/Selection.h"

#include "common/Decimal.h"
#include "common/Letters.h"
#include "common/Messages.h"
#include "zonari/Catalogue.h"

namespace zxft::cli {

int CountCatalogueFiles(AppState& s, int zonari) {
    if (!LoadCatalogue(s, zonari)) return -1;
    const uint32_t end = CatalogueBytes(s, zonari);
    int n = 0;
    for (uint32_t p = s.Volume.SectorSize; p + kCatEntrySize <= end; p += kCatEntrySize, ++n) {
        if (s.Browser.CatBuffer[p + cat_entry::Name] == 0) break;
    }
    return n;
}

std::string CatalogueUnreadText(const AppState& s, int zonari) {
    const std::string z(1, ZonariLetter(zonari));
    if (TableEntry(s, zonari).CatSectors == 0)
        return "zonari " + z + " of " + s.SourcePath +
               " has no catalogue: the volume is not initialised, or was made with another geometry";
    std::string t = "cannot read the catalogue of zonari " + z + " in " + s.SourcePath;
    if (!s.Volume.FailureCause.empty()) t += ": " + s.Volume.FailureCause;
    return t;
}

std::string TableUnreadText(const AppState& s) {
    std::string t = "cannot read the zonari table of " + s.SourcePath;
    if (!s.Volume.FailureCause.empty()) t += ": " + s.Volume.FailureCause;
    return t;
}

namespace {

std::string TrimmedName(const uint8_t* entry) {
    std::string n(reinterpret_cast<const char*>(entry + cat_entry::Name), kNameLength);
    while (!n.empty() && n.back() == ' ') n.pop_back();
    return n;
}

// Names on the medium are ZX text: only the ASCII letters have a case.
std::string Folded(const std::string& s) { return AsciiLower(s); }

// The slot of the file named `what` in the loaded catalogue of zonari z
// with `files` files; -1 with error set when there is none or two.
int FindByName(AppState& s, char letter, int files, std::string what, std::string& error) {
    while (!what.empty() && what.back() == ' ') what.pop_back();
    std::vector<int> folded;
    for (int k = 0; k < files; ++k) {
        const std::string name =
            TrimmedName(s.Browser.CatBuffer.data() + s.Volume.SectorSize + kCatEntrySize * k);
        if (name == what) return k;
        if (Folded(name) == Folded(what)) folded.push_back(k);
    }
    if (folded.size() == 1) return folded[0];
    if (folded.empty()) {
        error = "no file '" + what + "' in zonari " + std::string(1, letter);
        return -1;
    }
    error = "'" + what + "' matches several files of zonari " + std::string(1, letter) + ":";
    for (int k : folded)
        error += " " + std::string(1, letter) + ":" +
                 TrimmedName(s.Browser.CatBuffer.data() + s.Volume.SectorSize + kCatEntrySize * k) +
                 " (slot " + std::to_string(k) + ")";
    error += "; give the exact name or the slot";
    return -1;
}

// Every file of zonari z, in the order asked.
bool AddWholeZonari(AppState& s, int z, SelectionOrder order, std::vector<SelectionItem>& out,
                    std::string& error) {
    const int files = CountCatalogueFiles(s, z);
    if (files < 0) {
        error = CatalogueUnreadText(s, z);
        return false;
    }
    for (int i = 0; i < files; ++i) {
        const int k = order == SelectionOrder::LastFirst ? files - 1 - i : i;
        out.push_back(SelectionItem{k, static_cast<uint8_t>(z)});
    }
    return true;
}

}  // namespace

bool ResolveSelection(AppState& s, const std::vector<std::string>& sels,
                      std::vector<SelectionItem>& out, std::string& error, SelectionOrder order) {
    out.clear();
    for (const std::string& sel : sels) {
        if (sel == "*" || sel == "*:*") {
            for (int z = 0; z < kZonariCount; ++z)
                if (!AddWholeZonari(s, z, order, out, error)) return false;
            continue;
        }
        if (sel.size() < 3 || sel[1] != ':') {
            error = "'" + sel + "' is no selection (Z:N, Z:NAME, Z:* or *)";
            return false;
        }
        const char letter = AsciiUpper(sel[0]);
        const int z = ZonariIndexIgnoringCase(letter);
        if (z < 0) {
            error = std::string("'") + sel[0] + "' is no zonari letter or digit";
            return false;
        }
        const std::string what = sel.substr(2);
        if (what == "*") {
            if (!AddWholeZonari(s, z, order, out, error)) return false;
            continue;
        }
        const int files = CountCatalogueFiles(s, z);
        if (files < 0) {
            error = CatalogueUnreadText(s, z);
            return false;
        }
        uint64_t slot = 0;
        const bool numeric = ParseDecimal(what, 5, 99999, slot);
        int found = -1;
        if (numeric && slot < static_cast<uint64_t>(files)) found = static_cast<int>(slot);
        // A name of digits that is no slot may still be a file's name.
        if (found < 0) found = FindByName(s, letter, files, what, error);
        if (found < 0) {
            if (numeric && error.rfind("no file", 0) == 0)
                error = "zonari " + std::string(1, letter) + " has no slot " + what + " (it holds " +
                        std::to_string(files) + " files)";
            return false;
        }
        out.push_back(SelectionItem{found, static_cast<uint8_t>(z)});
    }
    return true;
}

}  // namespace zxft::cli
