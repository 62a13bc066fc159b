// Control ids and bitmaps of the main window's template.
#pragma once

namespace zxft::mainwin {

inline constexpr int kTemplate = 0;  // the template is named, not numbered

inline constexpr int kOpenImage = 1000;
inline constexpr int kHelp = 1001;
inline constexpr int kReadFromDrive = 1003;
inline constexpr int kWriteToDrive = 1004;
inline constexpr int kRadioRaw = 1005;
inline constexpr int kRadioHdf = 1006;
inline constexpr int kRadioHdf256 = 1007;
inline constexpr int kRescan = 1008;
inline constexpr int kDriveList = 1009;
inline constexpr int kStartSector = 1010;
inline constexpr int kSectorCount = 1011;
inline constexpr int kSectorsPerTrack = 1014;
inline constexpr int kHeads = 103;
inline constexpr int kCylinders = 104;
inline constexpr int kQuit = 1016;
inline constexpr int kSizeFromChs = 1017;
inline constexpr int kSourceLine = 1018;
inline constexpr int kMediumLine = 1019;
inline constexpr int kCountLine = 1020;
inline constexpr int kDescriptionLine = 1022;
inline constexpr int kStatusLine = 1023;
inline constexpr int kCreateImage = 1024;
inline constexpr int kInit = 1025;
inline constexpr int kFileTransfer = 1027;
inline constexpr int kProgressBar = 1034;
inline constexpr int kHomePage = 1040;

inline constexpr int kIcon = 100;

// Button bitmaps: normal and pressed faces.
inline constexpr int kBmpReadNormal = 1, kBmpReadPressed = 2;
inline constexpr int kBmpTransferNormal = 3, kBmpTransferPressed = 4;
inline constexpr int kBmpWriteNormal = 5, kBmpWritePressed = 6;
inline constexpr int kBmpQuit = 7;
inline constexpr int kBmpHome = 8;
inline constexpr int kBmpRescanNormal = 9, kBmpRescanPressed = 10;
inline constexpr int kBmpOpenNormal = 11, kBmpOpenPressed = 12;
inline constexpr int kBmpHelp = 13;
inline constexpr int kBmpCreate = 14;
inline constexpr int kBmpInit = 15;
inline constexpr int kBmpSize = 16;

}  // namespace zxft::mainwin
