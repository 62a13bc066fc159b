// Control ids of the initialisation dialog's template, by the names the
// controller uses; the numbers are those of desktop/ResourceIds.h.
#pragma once
#include "desktop/ResourceIds.h"

namespace zxft::initdlg {

inline constexpr int kTemplate = IDD_INIT;

inline constexpr int kPlanList = IDC_INIT_PLAN_LIST;
inline constexpr int kDataSize = IDC_INIT_DATA_SIZE;
inline constexpr int kCylLess = IDC_INIT_CYL_LESS;
inline constexpr int kCylMore = IDC_INIT_CYL_MORE;
inline constexpr int kCatSlots = IDC_INIT_CAT_SLOTS;
inline constexpr int kCatLess = IDC_INIT_CAT_LESS;
inline constexpr int kCatMore = IDC_INIT_CAT_MORE;
inline constexpr int kTotalSizes = IDC_INIT_TOTAL_SIZES;
inline constexpr int kFree = IDC_INIT_FREE;
inline constexpr int kShare = IDC_INIT_SHARE;
inline constexpr int kPerformInit = IDC_INIT_PERFORM_INIT;
inline constexpr int kExit = IDC_INIT_EXIT;
inline constexpr int kCapacity = IDC_INIT_CAPACITY;
inline constexpr int kPlace = IDC_INIT_PLACE;
inline constexpr int kDataAtEdit = IDC_INIT_DATA_AT_EDIT;
inline constexpr int kDataAtLabel = IDC_INIT_DATA_AT_LABEL;
inline constexpr int kMediumNote = IDC_INIT_MEDIUM_NOTE;

}  // namespace zxft::initdlg
