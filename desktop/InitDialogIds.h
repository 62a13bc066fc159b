// Control ids of the initialisation dialog's template.
#pragma once

namespace zxft::initdlg {

inline constexpr int kTemplate = 201;

inline constexpr int kPlanList = 202;
inline constexpr int kDataSize = 203;
inline constexpr int kCylLess = 204;
inline constexpr int kCylMore = 205;
inline constexpr int kCatSlots = 206;
inline constexpr int kCatLess = 207;
inline constexpr int kCatMore = 208;
inline constexpr int kTotalSizes = 209;
inline constexpr int kFree = 210;
inline constexpr int kShare = 211;
inline constexpr int kPerformInit = 212;
inline constexpr int kExit = 213;
inline constexpr int kCapacity = 214;
inline constexpr int kPlace = 215;
inline constexpr int kDataAtEdit = 216;
inline constexpr int kDataAtLabel = 217;

}  // namespace zxft::initdlg
