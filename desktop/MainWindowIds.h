// Control ids and bitmaps of the main window's template, by the names the
// controller uses; the numbers are those of desktop/ResourceIds.h.
#pragma once
#include "desktop/ResourceIds.h"

namespace zxft::mainwin {

inline constexpr int kTemplate = 0;  // the template is named, not numbered

inline constexpr int kOpenImage = IDC_MAIN_OPEN_IMAGE;
inline constexpr int kHelp = IDC_MAIN_HELP;
inline constexpr int kReadFromDrive = IDC_MAIN_READ_FROM_DRIVE;
// "Go on past bad sectors": Read from drive rescues, with a map beside the image.
inline constexpr int kPastBadSectors = IDC_MAIN_PAST_BAD_SECTORS;
inline constexpr int kWriteToDrive = IDC_MAIN_WRITE_TO_DRIVE;
inline constexpr int kRadioRaw = IDC_MAIN_RADIO_RAW;
inline constexpr int kRadioHdf = IDC_MAIN_RADIO_HDF;
inline constexpr int kRadioHdf256 = IDC_MAIN_RADIO_HDF256;
inline constexpr int kRescan = IDC_MAIN_RESCAN;
inline constexpr int kDriveList = IDC_MAIN_DRIVE_LIST;
inline constexpr int kStartSector = IDC_MAIN_START_SECTOR;
inline constexpr int kSectorCount = IDC_MAIN_SECTOR_COUNT;
inline constexpr int kSectorsPerTrack = IDC_MAIN_SECTORS_PER_TRACK;
inline constexpr int kHeads = IDC_MAIN_HEADS;
inline constexpr int kCylinders = IDC_MAIN_CYLINDERS;
inline constexpr int kQuit = IDC_MAIN_QUIT;
inline constexpr int kSizeFromChs = IDC_MAIN_SIZE_FROM_CHS;
inline constexpr int kSourceLine = IDC_MAIN_SOURCE_LINE;
inline constexpr int kMediumLine = IDC_MAIN_MEDIUM_LINE;
inline constexpr int kCountLine = IDC_MAIN_COUNT_LINE;
inline constexpr int kDescriptionLine = IDC_MAIN_DESCRIPTION_LINE;
inline constexpr int kStatusLine = IDC_MAIN_STATUS_LINE;
inline constexpr int kCreateImage = IDC_MAIN_CREATE_IMAGE;
inline constexpr int kInit = IDC_MAIN_INIT;
inline constexpr int kFileTransfer = IDC_MAIN_FILE_TRANSFER;
inline constexpr int kProgressBar = IDC_MAIN_PROGRESS_BAR;
inline constexpr int kHomePage = IDC_MAIN_HOME_PAGE;
inline constexpr int kUsedOnly = IDC_MAIN_USED_ONLY;  // "Used sectors only"

inline constexpr int kIcon = IDI_ZXFT;

// Button bitmaps: normal and pressed faces.
inline constexpr int kBmpReadNormal = IDB_READ_NORMAL, kBmpReadPressed = IDB_READ_PRESSED;
inline constexpr int kBmpTransferNormal = IDB_TRANSFER_NORMAL,
                     kBmpTransferPressed = IDB_TRANSFER_PRESSED;
inline constexpr int kBmpWriteNormal = IDB_WRITE_NORMAL, kBmpWritePressed = IDB_WRITE_PRESSED;
inline constexpr int kBmpQuit = IDB_QUIT;
inline constexpr int kBmpHome = IDB_HOME;
inline constexpr int kBmpRescanNormal = IDB_RESCAN_NORMAL, kBmpRescanPressed = IDB_RESCAN_PRESSED;
inline constexpr int kBmpOpenNormal = IDB_OPEN_NORMAL, kBmpOpenPressed = IDB_OPEN_PRESSED;
inline constexpr int kBmpHelp = IDB_HELP;
inline constexpr int kBmpCreate = IDB_CREATE;
inline constexpr int kBmpInit = IDB_INIT;
inline constexpr int kBmpSize = IDB_SIZE;

}  // namespace zxft::mainwin
