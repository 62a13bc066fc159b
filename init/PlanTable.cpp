#include "init/PlanTable.h"

#include <array>
#include <sstream>

#include "common/Decimal.h"
#include "common/Letters.h"

namespace zxft {

std::string FormatPlanTable(const InitState& st) {
    std::string out;
    for (int i = 0; i < kZonariCount; ++i) {
        out += ZonariLetter(i);
        out += ' ' + std::to_string(st.ZonariPlan[i].PlanCylinders) + ' ' +
               std::to_string(st.ZonariPlan[i].EntrySectors) + '\n';
    }
    return out;
}

namespace {

// A decimal number of at most 10 digits that fits 32 bits.
bool ReadCount(const std::string& word, uint32_t& value) {
    uint64_t v = 0;
    if (!ParseDecimal(word, 10, 0xFFFFFFFFu, v)) return false;
    value = static_cast<uint32_t>(v);
    return true;
}

}  // namespace

bool ParsePlanTable(const std::string& text, InitState& st, std::string& error) {
    std::array<ZonariPlanRow, 36> rows{};
    std::array<bool, 36> seen{};
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string letter, cylinders, entries, extra;
        if (!(words >> letter) || letter[0] == '#') continue;
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        words >> cylinders >> entries;
        if (entries.empty() || (words >> extra)) {
            error = where + "expected a zonari letter, its cylinders and its entry sectors";
            return false;
        }
        const char c = AsciiUpper(letter[0]);
        const int z = letter.size() == 1 ? ZonariIndexOf(c) : -1;
        if (z < 0) {
            error = where + "'" + letter + "' is no zonari letter or digit";
            return false;
        }
        if (seen[z]) {
            error = where + "zonari " + std::string(1, c) + " is given twice";
            return false;
        }
        uint32_t cyl = 0, ent = 0;
        if (!ReadCount(cylinders, cyl) || !ReadCount(entries, ent)) {
            error = where + "cylinders and entry sectors are decimal numbers";
            return false;
        }
        if (static_cast<uint64_t>(cyl) * st.SectorsPerCylinder > kMaxZonariSectors) {
            error = where + "zonari " + std::string(1, c) + ": " + cylinders +
                    " cylinders are more than 65536 sectors";
            return false;
        }
        if (ent > kMaxEntrySectors) {
            error = where + "zonari " + std::string(1, c) + ": at most 254 entry sectors";
            return false;
        }
        seen[z] = true;
        rows[z].PlanCylinders = cyl;
        rows[z].EntrySectors = static_cast<uint8_t>(ent);
    }
    for (int i = 0; i < kZonariCount; ++i) {
        if (!seen[i]) {
            error = "no row for zonari " + std::string(1, ZonariLetter(i));
            return false;
        }
    }
    st.ZonariPlan = rows;
    return true;
}

}  // namespace zxft
