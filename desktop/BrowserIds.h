// Control ids of the browser's template.
#pragma once

namespace zxft::browser {

inline constexpr int kTemplate = 155;

inline constexpr int kZonariList = 101;
inline constexpr int kCatalogueList = 102;
inline constexpr int kSelectedList = 103;
inline constexpr int kSaveBin = 104;
inline constexpr int kClearSelect = 107;
inline constexpr int kSaveSel = 108;
inline constexpr int kExit = 109;
inline constexpr int kStatusLine = 110;
inline constexpr int kImport = 111;
inline constexpr int kUsageLine = 112;
inline constexpr int kEraseSel = 113;
inline constexpr int kHeaderlessPrefix = 114;
inline constexpr int kRenamePrefix = 115;
inline constexpr int kGuessGeo = 116;
inline constexpr int kZonarisLabel = 117;

}  // namespace zxft::browser
