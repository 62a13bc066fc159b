#!/usr/bin/env bash
# A drive line of an empty slot picked (under wine no drive answers): "Read
# from drive" and "Write to drive" are refused in a box owned by the main
# window before any file dialog, no dialog follows the box, the status line
# keeps its text and no file appears in the program's working folder.
# Before any pick, Read, Write and Perform Init say that nothing is selected.
#   tests/e2e/empty_slot.sh WINDOWS_BUILD_FOLDER
set -uo pipefail
. "$(dirname "$0")/helpers/lib.sh" "${1:-}" "${2:-}"

# The working folder's files (the program runs in the build folder), all
# but this test's pictures and the wine prefix.
folder_files() { find "$E2E_WIN_BUILD" -maxdepth 1 ! -name e2e-out ! -name e2e-prefix | sort; }

e2e_start
drv wait-window "$MAIN" 60 || fail "no window \"$MAIN\" after 60 s"

# At start nothing is selected: Read, Write and Init say so, before any
# file dialog or question.
for button in "$mainwin_kReadFromDrive" "$mainwin_kWriteToDrive"; do
    drv press "$MAIN" "$button"
    e2e_box "$MAIN" Error "No drive or image file is selected." "$IDOK"
    for dialog in Open "Save As"; do
        drv window-exists "$dialog" && fail "$button with nothing selected: the dialog \"$dialog\" opened"
    done
done
drv press "$MAIN" "$mainwin_kInit"
drv wait-window "$INIT" 15 || fail "no dialog \"$INIT\""
drv press "$INIT" "$initdlg_kPerformInit"
e2e_box "$INIT" Error "No drive or image file is selected." "$IDOK" nothing-selected-init-box
drv wait-gone "$INIT" 10 || fail "the dialog \"$INIT\" stayed open with nothing to write"
drv list-items "$MAIN" "$mainwin_kDriveList" >"$E2E_TMP/drives" || fail "cannot read the drive list"
slot="$(grep -m1 -n '^[0-9]:  - - - -$' "$E2E_TMP/drives" | cut -d: -f1)"
[ -n "$slot" ] || { cat "$E2E_TMP/drives"; echo "SKIP: every slot answers here"; exit 77; }
slot=$((slot - 1))
drive="$(sed -n "$((slot + 1))p" "$E2E_TMP/drives" | cut -c1)"
drv select "$MAIN" "$mainwin_kDriveList" "$slot"
e2e_box "$MAIN" Error "No drive in the selected slot." "$IDOK"
e2e_wait_text "$MAIN" "$mainwin_kSourceLine" "Drive $drive selected" || fail "line 1018 after picking drive $drive"
folder_files >"$E2E_TMP/files-before"

# button, the file dialog it must not open, the picture of its box
rows=0
while read -r button dialog picture; do
    dialog="${dialog//_/ }"
    drv set-text "$MAIN" "$mainwin_kStatusLine" RWinfo
    drv press "$MAIN" "$button"
    # The refusal is the first window the command shows: no dialog stands
    # before it, and the box is the main window's, not a dialog's.
    drv wait-window Error 15 || fail "$button: no refusal box"
    drv window-exists "$dialog" && fail "$button: the dialog \"$dialog\" opened"
    e2e_box "$MAIN" Error "No drive in the selected slot." "$IDOK" "$picture"
    sleep 1
    drv window-exists "$dialog" && fail "$button: the dialog \"$dialog\" opened after the box"
    got="$(drv get-text "$MAIN" "$mainwin_kStatusLine")"
    [ "$got" = RWinfo ] || fail "$button: status line 1023 reads \"$got\" after the refusal"
    [ "$(drv get-text "$MAIN" "$mainwin_kSourceLine")" = "Drive $drive selected" ] ||
        fail "$button: the source changed after the refusal"
    rows=$((rows + 1))
done <<TABLE
$mainwin_kReadFromDrive Save_As no-drive-read-box
$mainwin_kWriteToDrive Open no-drive-write-box
TABLE
[ "$rows" = 2 ] || fail "only $rows of the 2 commands were tried"
folder_files | diff "$E2E_TMP/files-before" - || fail "a file appeared in the working folder"

e2e_escape_ends
echo "PASS: empty slot (read and write refused before any file dialog, drive $drive; read, write and init with nothing selected)"
