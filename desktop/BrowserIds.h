// Control ids of the browser's template, by the names the
// controller uses; the numbers are those of desktop/ResourceIds.h.
#pragma once
#include "desktop/ResourceIds.h"

namespace zxft::browser {

// Compile-time constants, so they serve as case labels in Browser::OnCommand; their own namespace
// keeps names such as kExit apart from the init dialog's.
inline constexpr int kTemplate = IDD_BROWSER;

inline constexpr int kZonariList = IDC_BROWSER_ZONARI_LIST;
inline constexpr int kCatalogueList = IDC_BROWSER_CATALOGUE_LIST;
// Shows names only: picks live in s_.Browser.Selection, and import lists stored names here with
// SelectionCount at 0.
inline constexpr int kSelectedList = IDC_BROWSER_SELECTED_LIST;
inline constexpr int kSaveBin = IDC_BROWSER_SAVE_BIN;
inline constexpr int kClearSelect = IDC_BROWSER_CLEAR_SELECT;
inline constexpr int kSaveSel = IDC_BROWSER_SAVE_SEL;
inline constexpr int kExit = IDC_BROWSER_EXIT;
inline constexpr int kStatusLine = IDC_BROWSER_STATUS_LINE;
inline constexpr int kImport = IDC_BROWSER_IMPORT;
inline constexpr int kUsageLine = IDC_BROWSER_USAGE_LINE;
inline constexpr int kEraseSel = IDC_BROWSER_ERASE_SEL;
inline constexpr int kHeaderlessPrefix = IDC_BROWSER_HEADERLESS_PREFIX;
inline constexpr int kRenamePrefix = IDC_BROWSER_RENAME_PREFIX;
inline constexpr int kGuessGeo = IDC_BROWSER_GUESS_GEO;
// Its command copies the current zonari's range to StartSector and SectorCount, unless the start
// exceeds 32 bits.
inline constexpr int kZonarisLabel = IDC_BROWSER_ZONARIS_LABEL;

}  // namespace zxft::browser
