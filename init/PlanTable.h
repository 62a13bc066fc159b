// A plan as text, one row per zonari: letter, cylinders, entry sectors
// ("A 58 60"). `zxft plan --table` writes it and `zxft init --plan` reads it,
// so a plan can be looked at, edited and written later.
#pragma once
#include <string>

#include "init/LayoutPlan.h"

namespace zxft {

std::string FormatPlanTable(const InitState& st);

// Reads the 36 rows into st.ZonariPlan. Blank lines and lines starting with
// '#' are skipped; every zonari must appear exactly once, with no more
// cylinders than a zonari of 65536 sectors has and at most 254 entry
// sectors, as the dialog's buttons allow. On failure st is unchanged and
// error says what and where.
bool ParsePlanTable(const std::string& text, InitState& st, std::string& error);

}  // namespace zxft
