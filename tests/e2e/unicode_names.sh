#!/usr/bin/env bash
# The desktop program with names outside the ANSI code page: a Cyrillic
# folder holding a Cyrillic image and a tape named in Cyrillic. The image is
# opened through the open dialog and browsed, the tape imported through the
# multi-select dialog (the status names it whole, not as "?????"), its file
# saved back into that folder, and the names checked on disk; a Greek and a
# CJK tape name go in beside it. The image is then converted, and a blank
# one made, through the save dialog under Cyrillic names.
#   tests/e2e/unicode_names.sh WINDOWS_BUILD_FOLDER NATIVE_ZXFT
set -uo pipefail
. "$(dirname "$0")/helpers/lib.sh" "${1:-}" "${2:-}"
e2e_need_zxft
need zmakebas

work="$E2E_TMP/files"
folder="$work/Папка"
mkdir -p "$folder"
image="$folder/диск.raw"
vol=(--format raw --chs 40/8/32)
truncate -s $((40 * 8 * 32 * 512)) "$image"
"$E2E_ZXFT" init "$image" "${vol[@]}" --yes >"$E2E_TMP/zxft.log" 2>&1 ||
    { cat "$E2E_TMP/zxft.log"; fail "zxft init of $image"; }
# PC file, the program's name on the tape, its zonari
while read -r file name; do
    printf '10 PRINT "%s"\n' "$name" >"$E2E_TMP/p.bas"
    zmakebas -n "$name" -o "$folder/$file" "$E2E_TMP/p.bas" || fail "zmakebas failed for $file"
done <<'TAPES'
Ракета.tap rocket
Βήτα.tap beta
東京.tap tokyo
TAPES

e2e_start
drv wait-window "$MAIN" 60 || fail "no window \"$MAIN\" after 60 s"
drv click "$MAIN" "$mainwin_kRadioRaw"
drv press "$MAIN" "$mainwin_kOpenImage"
e2e_file_dialog_folder Open "$MAIN" "$folder"
e2e_shot Open open-cyrillic-folder
e2e_file_dialog Open "$MAIN" диск.raw
e2e_file_dialog_done Open
e2e_wait_text "$MAIN" "$mainwin_kMediumLine" "Zonari DoS CF or 16-bit" ||
    fail "диск.raw was not opened and recognised"
drv window-exists Error && fail "opening диск.raw: $(drv get-text Error 65535)"
e2e_wait_text "$MAIN" "$mainwin_kCylinders" 40 || fail "the geometry of диск.raw"

drv press "$MAIN" "$mainwin_kFileTransfer"
drv wait-window "$BROWSER" 15 || fail "no dialog \"$BROWSER\" on диск.raw"
for i in $(seq 25); do [ "$(drv list-count "$BROWSER" "$browser_kZonariList")" = 36 ] && break; sleep 0.2; done
[ "$(drv list-count "$BROWSER" "$browser_kZonariList")" = 36 ] || fail "the zonari list of диск.raw is not filled"
drv select "$BROWSER" "$browser_kZonariList" 17
e2e_wait_text "$BROWSER" "$browser_kUsageLine" "Used: 0 KB, Free: 254 KB" || fail "zonari R of диск.raw"

# The three tapes at once from the Cyrillic folder.
drv press "$BROWSER" "$browser_kImport"
e2e_file_dialog_folder Open "$BROWSER" "$folder"
e2e_file_dialog Open "$BROWSER" '"Ракета.tap" "Βήτα.tap" "東京.tap"'
e2e_file_dialog_done Open
for i in $(seq 25); do [ "$(drv list-count "$BROWSER" "$browser_kSelectedList")" = 3 ] && break; sleep 0.2; done
drv window-exists Error && fail "the import: $(drv get-text Error 65535)"
drv list-items "$BROWSER" "$browser_kSelectedList" >"$E2E_TMP/copied"
printf '%s\n' "rocket         " "beta           " "tokyo          " | diff - "$E2E_TMP/copied" >/dev/null ||
    fail "the list of copied files after the import: $(paste -sd'|' "$E2E_TMP/copied")"
e2e_wait_text "$BROWSER" "$browser_kStatusLine" 東京.tap || fail "the status line does not name the last tape whole"
e2e_shot "$BROWSER" browser-cyrillic-import
for z in R:rocket B:beta T:tokyo; do
    "$E2E_ZXFT" ls "$image" "${z%%:*}" "${vol[@]}" 2>&1 | grep -q "^${z#*:} " ||
        fail "zxft ls does not find ${z#*:} in zonari ${z%%:*} of диск.raw"
done

# rocket saved back: into the Cyrillic folder the dialog showed last, equal
# to the tape that went in; the status names the folder whole.
drv select "$BROWSER" "$browser_kZonariList" 17
for i in $(seq 25); do [ "$(drv list-count "$BROWSER" "$browser_kCatalogueList")" = 1 ] && break; sleep 0.2; done
drv select "$BROWSER" "$browser_kCatalogueList" 0
for i in $(seq 25); do [ "$(drv list-count "$BROWSER" "$browser_kSelectedList")" = 1 ] && break; sleep 0.2; done
drv press "$BROWSER" "$browser_kSaveSel"
e2e_save_offered "$BROWSER" rocket
saved=""
for i in $(seq 50); do
    saved="$(drv get-text "$BROWSER" "$browser_kStatusLine")"
    case "$saved" in "1 TAP, 0 Z80/bin file saved. Folder: "*Папка) break ;; esac
    drv window-exists Error && fail "Save sel. into Папка: $(drv get-text Error 65535)"
    sleep 0.2
done
case "$saved" in "1 TAP, 0 Z80/bin file saved. Folder: "*Папка) ;; *) fail "status after Save sel. reads \"$saved\"" ;; esac
[ -f "$folder/rocket.tap" ] || fail "no rocket.tap in Папка: $(ls "$folder" | paste -sd' ')"
cmp "$folder/Ракета.tap" "$folder/rocket.tap" || fail "rocket.tap differs from Ракета.tap"
# Nothing saved under a mangled name elsewhere.
[ "$(find "$work" -type f | wc -l)" = 5 ] || fail "other files appeared: $(find "$work" -type f | paste -sd' ')"
drv press "$BROWSER" "$browser_kExit"
drv wait-gone "$BROWSER" 10 || fail "Exit did not close the browser"

# The opened диск.raw converted through the save dialog into копия.hdf
# beside it, then a blank новый.raw made there.
drv press "$MAIN" "$mainwin_kReadFromDrive"
e2e_file_dialog "Save As" "$MAIN" "$(e2e_winpath "$folder/копия.hdf")"
e2e_file_dialog_done "Save As"
e2e_wait_text "$MAIN" "$mainwin_kStatusLine" \
    "10240 sectors copied from img. file into file of $((10240 * 512 + 128)) bytes." ||
    fail "the end text of converting диск.raw into копия.hdf"
tail -c +129 "$folder/копия.hdf" | cmp -s - "$image" || fail "копия.hdf does not hold the sectors of диск.raw"
drv set-text "$MAIN" "$mainwin_kSectorsPerTrack" 32
drv set-text "$MAIN" "$mainwin_kHeads" 2
drv set-text "$MAIN" "$mainwin_kCylinders" 3
drv press "$MAIN" "$mainwin_kCreateImage"
e2e_file_dialog "Save As" "$MAIN" "$(e2e_winpath "$folder/новый.raw")"
e2e_file_dialog_done "Save As"
e2e_wait_text "$MAIN" "$mainwin_kStatusLine" "Image file of 98304 bytes created." ||
    fail "the end text of creating новый.raw"
[ "$(stat -c %s "$folder/новый.raw" 2>/dev/null)" = 98304 ] ||
    fail "no новый.raw of 98304 bytes in Папка: $(ls "$folder" | paste -sd' ')"
e2e_escape_ends
echo "PASS: unicode names (a Cyrillic folder and image opened and browsed, Cyrillic, Greek and CJK tapes imported, a file saved into the folder, the image converted and a blank one made under Cyrillic names)"
