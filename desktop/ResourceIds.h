// The numbers of the desktop program's resources, each written once: the
// resource script (resources/zxft.rc) includes this header, and the id
// headers of the three dialogs (MainWindowIds.h, BrowserIds.h,
// InitDialogIds.h) give the numbers the names the controllers use. Plain
// #defines, since the resource compiler reads no C++. Numbers are unique
// within a dialog, not across dialogs.
#pragma once

// The main window (the template itself is named DIALOG_NAME).
#define IDC_MAIN_OPEN_IMAGE        1000
#define IDC_MAIN_HELP              1001
#define IDC_MAIN_READ_FROM_DRIVE   1003
#define IDC_MAIN_WRITE_TO_DRIVE    1004
#define IDC_MAIN_RADIO_RAW         1005
#define IDC_MAIN_RADIO_HDF         1006
#define IDC_MAIN_RADIO_HDF256      1007
#define IDC_MAIN_RESCAN            1008
#define IDC_MAIN_DRIVE_LIST        1009
#define IDC_MAIN_START_SECTOR      1010
#define IDC_MAIN_SECTOR_COUNT      1011
#define IDC_MAIN_SECTORS_PER_TRACK 1014
#define IDC_MAIN_HEADS             103
#define IDC_MAIN_CYLINDERS         104
#define IDC_MAIN_QUIT              1016
#define IDC_MAIN_SIZE_FROM_CHS     1017
#define IDC_MAIN_SOURCE_LINE       1018
#define IDC_MAIN_MEDIUM_LINE       1019
#define IDC_MAIN_COUNT_LINE        1020
#define IDC_MAIN_DESCRIPTION_LINE  1022
#define IDC_MAIN_STATUS_LINE       1023
#define IDC_MAIN_CREATE_IMAGE      1024
#define IDC_MAIN_INIT              1025
#define IDC_MAIN_FILE_TRANSFER     1027
#define IDC_MAIN_HOME_PAGE         1040
#define IDC_MAIN_USED_ONLY         1041
#define IDC_MAIN_PROGRESS_BAR      1034  // made at run time, not in the template
#define IDC_MAIN_PAST_BAD_SECTORS  1042
// Frames and a label the code never addresses.
#define IDC_MAIN_INFO_BOX          1012
#define IDC_MAIN_CHS_BOX           1013
#define IDC_MAIN_FORMAT_BOX        1015
#define IDC_MAIN_DESCRIPTION_LABEL 1021

// The zonari browser.
#define IDD_BROWSER                   155
#define IDC_BROWSER_ZONARI_LIST       101
#define IDC_BROWSER_CATALOGUE_LIST    102
#define IDC_BROWSER_SELECTED_LIST     103
#define IDC_BROWSER_SAVE_BIN          104
#define IDC_BROWSER_CLEAR_SELECT      107
#define IDC_BROWSER_SAVE_SEL          108
#define IDC_BROWSER_EXIT              109
#define IDC_BROWSER_STATUS_LINE       110
#define IDC_BROWSER_IMPORT            111
#define IDC_BROWSER_USAGE_LINE        112
#define IDC_BROWSER_ERASE_SEL         113
#define IDC_BROWSER_HEADERLESS_PREFIX 114
#define IDC_BROWSER_RENAME_PREFIX     115
#define IDC_BROWSER_GUESS_GEO         116
#define IDC_BROWSER_ZONARIS_LABEL     117

// The disk initialisation dialog.
#define IDD_INIT               201
#define IDC_INIT_PLAN_LIST     202
#define IDC_INIT_DATA_SIZE     203
#define IDC_INIT_CYL_LESS      204
#define IDC_INIT_CYL_MORE      205
#define IDC_INIT_CAT_SLOTS     206
#define IDC_INIT_CAT_LESS      207
#define IDC_INIT_CAT_MORE      208
#define IDC_INIT_TOTAL_SIZES   209
#define IDC_INIT_FREE          210
#define IDC_INIT_SHARE         211
#define IDC_INIT_PERFORM_INIT  212
#define IDC_INIT_EXIT          213
#define IDC_INIT_CAPACITY      214
#define IDC_INIT_PLACE         215
#define IDC_INIT_DATA_AT_EDIT  216
#define IDC_INIT_DATA_AT_LABEL 217
#define IDC_INIT_MEDIUM_NOTE   218

// Button faces, the normal and the pressed ones, and the icon.
#define IDB_READ_NORMAL      1
#define IDB_READ_PRESSED     2
#define IDB_TRANSFER_NORMAL  3
#define IDB_TRANSFER_PRESSED 4
#define IDB_WRITE_NORMAL     5
#define IDB_WRITE_PRESSED    6
#define IDB_QUIT             7
#define IDB_HOME             8
#define IDB_RESCAN_NORMAL    9
#define IDB_RESCAN_PRESSED   10
#define IDB_OPEN_NORMAL      11
#define IDB_OPEN_PRESSED     12
#define IDB_HELP             13
#define IDB_CREATE           14
#define IDB_INIT             15
#define IDB_SIZE             16
#define IDI_ZXFT             100
