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

namespace {

std::string TrimmedName(const uint8_t* entry) {
    std::string n(reinterpret_cast<const char*>(entry + cat_entry::Name), kNameLength);
    while (!n.empty() && n.back() == ' ') n.pop_back();
    return n;
}

}  // namespace

bool ResolveSelection(AppState& s, const std::vector<std::string>& sels,
                      std::vector<SelectionItem>& out, std::string& error) {
    out.clear();
    for (const std::string& sel : sels) {
        if (sel.size() < 3 || sel[1] != ':') {
            error = "'" + sel + "' is no selection (Z:N, Z:NAME or Z:*)";
            return false;
        }
        const char letter = AsciiUpper(sel[0]);
        const int z = ZonariIndexIgnoringCase(letter);
        if (z < 0) {
            error = std::string("'") + sel[0] + "' is no zonari letter or digit";
            return false;
        }
        const std::string what = sel.substr(2);
        const int files = CountCatalogueFiles(s, z);
        if (files < 0) {
            error = MessageFor(Msg::VolumeReadFailed).text;
            return false;
        }
        std::vector<int> slots;
        if (what == "*") {
            for (int k = 0; k < files; ++k) slots.push_back(k);
        } else {
            uint64_t slot = 0;
            const bool numeric = ParseDecimal(what, 5, 99999, slot);
            int found = -1;
            if (numeric && slot < static_cast<uint64_t>(files)) found = static_cast<int>(slot);
            for (int k = 0; found < 0 && k < files; ++k) {
                const uint8_t* e = s.Browser.CatBuffer.data() + s.Volume.SectorSize + 32 * k;
                std::string name = what;
                while (!name.empty() && name.back() == ' ') name.pop_back();
                if (TrimmedName(e) == name) found = k;
            }
            if (found < 0) {
                error = "no file '" + what + "' in zonari " + std::string(1, letter);
                return false;
            }
            slots.push_back(found);
        }
        for (int k : slots) {
            if (out.size() >= static_cast<std::size_t>(kMaxSelection)) {
                error = "at most 32 files can be selected at once";
                return false;
            }
            out.push_back(SelectionItem{k, static_cast<uint8_t>(z)});
        }
    }
    return true;
}

}  // namespace zxft::cli
