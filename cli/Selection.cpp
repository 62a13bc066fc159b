#include "cli/Selection.h"

#include "common/Decimal.h"
#include "common/Letters.h"
#include "common/Messages.h"
#include "zonari/Catalogue.h"

namespace zxft::cli {

int CountCatalogueFiles(Volume& v, const CylinderGeometry& g, int zonari) {
    if (!LoadCatalogue(v, g, zonari)) return -1;
    return static_cast<int>(LoadedSlots(v, zonari).Used());
}

std::string CatalogueUnreadText(const AppState& s, const Volume& v, int zonari) {
    const std::string z(1, ZonariLetter(zonari));
    if (TableEntry(v, zonari).CatSectors == 0)
        return "zonari " + z + " of " + s.SourcePath +
               " has no catalogue: the volume is not initialised, or was made with another geometry";
    std::string t = "cannot read the catalogue of zonari " + z + " in " + s.SourcePath;
    if (!v.FailureCause.empty()) t += ": " + v.FailureCause;
    return t;
}

std::string TableUnreadText(const AppState& s, const Volume& v) {
    std::string t = "cannot read the zonari table of " + s.SourcePath;
    if (!v.FailureCause.empty()) t += ": " + v.FailureCause;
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
int FindByName(const Volume& v, int z, char letter, int files, std::string what, std::string& error) {
    const CatalogueSlots slots = LoadedSlots(v, z);
    while (!what.empty() && what.back() == ' ') what.pop_back();
    std::vector<int> folded;
    for (int k = 0; k < files; ++k) {
        const std::string name = TrimmedName(slots.At(k));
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
                 TrimmedName(slots.At(k)) +
                 " (slot " + std::to_string(k) + ")";
    error += "; give the exact name or the slot";
    return -1;
}

// Every file of zonari z, in the order asked.
bool AddWholeZonari(const AppState& s, Volume& v, const CylinderGeometry& g, int z,
                    SelectionOrder order, std::vector<SelectionItem>& out, std::string& error) {
    const int files = CountCatalogueFiles(v, g, z);
    if (files < 0) {
        error = CatalogueUnreadText(s, v, z);
        return false;
    }
    for (int i = 0; i < files; ++i) {
        const int k = order == SelectionOrder::LastFirst ? files - 1 - i : i;
        out.push_back(SelectionItem{k, static_cast<uint8_t>(z)});
    }
    return true;
}

}  // namespace

bool ResolveSelection(const AppState& s, Volume& v, const std::vector<std::string>& sels,
                      std::vector<SelectionItem>& out, std::string& error, SelectionOrder order) {
    out.clear();
    const CylinderGeometry g = GeometryOf(s);
    for (const std::string& sel : sels) {
        if (sel == "*" || sel == "*:*") {
            for (int z = 0; z < kZonariCount; ++z)
                if (!AddWholeZonari(s, v, g, z, order, out, error)) return false;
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
            if (!AddWholeZonari(s, v, g, z, order, out, error)) return false;
            continue;
        }
        const int files = CountCatalogueFiles(v, g, z);
        if (files < 0) {
            error = CatalogueUnreadText(s, v, z);
            return false;
        }
        uint64_t slot = 0;
        const bool numeric = ParseDecimal(what, 5, 99999, slot);
        int found = -1;
        if (numeric && slot < static_cast<uint64_t>(files)) found = static_cast<int>(slot);
        // A name of digits that is no slot may still be a file's name.
        if (found < 0) found = FindByName(v, z, letter, files, what, error);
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
