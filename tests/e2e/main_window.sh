#!/usr/bin/env bash
# The desktop program starts under wine, shows its main window with the
# bitmap buttons and the drive list, and ends with exit code 0 on Escape.
#   tests/e2e/main_window.sh WINDOWS_BUILD_FOLDER
set -uo pipefail
. "$(dirname "$0")/helpers/lib.sh" "${1:-}" "${2:-}"

e2e_start
drv wait-window "$MAIN" 60 || fail "no window \"$MAIN\" after 60 s"
if command -v xdotool >/dev/null; then
    xid="$(timeout 15 xdotool search --sync --name "^${MAIN}\$" | head -n1)"
    [ -n "$xid" ] || fail "the X display has no window named \"$MAIN\""
fi

# Every bitmap button shows a picture, at the size of its bitmap.
drv controls "$MAIN" >"$E2E_TMP/controls" || fail "cannot list the controls"
while read -r id size; do
    line="$(awk -F'\t' -v id="$id" '$1 == id' "$E2E_TMP/controls")"
    [ -n "$line" ] || fail "no control $id"
    [ "$(cut -f2 <<<"$line")" = Static ] || fail "control $id is not a static picture: $line"
    [ "$(cut -f5 <<<"$line")" = image ] || fail "control $id shows no bitmap: $line"
    got="$(cut -f4 <<<"$line" | awk '{print $3 "x" $4}')"
    [ "$got" = "$size" ] || fail "control $id is $got, its bitmap is $size"
done <<TABLE
$mainwin_kOpenImage 100x22
$mainwin_kHelp 88x20
$mainwin_kReadFromDrive 100x26
$mainwin_kWriteToDrive 100x26
$mainwin_kRescan 76x26
$mainwin_kQuit 76x26
$mainwin_kSizeFromChs 116x22
$mainwin_kCreateImage 72x20
$mainwin_kInit 32x20
$mainwin_kFileTransfer 100x26
$mainwin_kHomePage 58x16
TABLE
for id in "$mainwin_kRadioRaw" "$mainwin_kRadioHdf" "$mainwin_kRadioHdf256" "$mainwin_kStartSector" "$mainwin_kSectorCount" "$mainwin_kSectorsPerTrack" "$mainwin_kHeads" "$mainwin_kCylinders" "$mainwin_kSourceLine" "$mainwin_kMediumLine" "$mainwin_kCountLine" "$mainwin_kDescriptionLine" "$mainwin_kStatusLine"; do
    awk -F'\t' -v id="$id" '$1 == id {found = 1} END {exit !found}' "$E2E_TMP/controls" ||
        fail "no control $id"
done
[ "$(drv get-text "$MAIN" "$mainwin_kStatusLine")" = RWinfo ] || fail "status line 1023 does not read RWinfo"

# The drive list: ten lines, one per drive 0 to 9 in order.
drv list-items "$MAIN" "$mainwin_kDriveList" >"$E2E_TMP/drives" || fail "cannot read the drive list"
count="$(wc -l <"$E2E_TMP/drives")"
[ "$count" -eq 10 ] || { cat "$E2E_TMP/drives"; fail "$count drive lines instead of 10"; }
n=0
while IFS= read -r item; do
    case "$item" in
        "$n:  - - - -" | "$n: "*" sectors = "*" MB") ;;
        *) fail "drive line $n reads \"$item\"" ;;
    esac
    n=$((n + 1))
done <"$E2E_TMP/drives"
# What the window's initialisation sets besides the list.
e2e_check_centred "$MAIN"
[ "$(drv is-checked "$MAIN" "$mainwin_kRadioRaw")" = 1 ] || fail "RAW is not checked at start"
for pair in "$mainwin_kSectorsPerTrack=1" "$mainwin_kHeads=2" "$mainwin_kCylinders=3" "$mainwin_kStartSector=0"; do
    got="$(drv get-text "$MAIN" "${pair%%=*}")"
    [ "$got" = "${pair#*=}" ] || fail "edit ${pair%%=*} reads \"$got\", not \"${pair#*=}\""
done
grep -q "^$mainwin_kProgressBar"$'\tmsctls_progress32' "$E2E_TMP/controls" || fail "no progress bar"

e2e_shot "$MAIN" main-window

# Picking a drive under wine, where no drive answers: the selection
# lines change, and the empty slot is told in a box owned by the main
# window (no rights are involved). A rescan, by the button or by a device
# event, then clears the lines again.
for rescan in "press $mainwin_kRescan" "post $WM_DEVICECHANGE"; do
    drv select "$MAIN" "$mainwin_kDriveList" 3
    drv wait-window Error 10 || fail "no \"Error\" box after picking drive 3"
    [ "$(drv owner Error)" = "$MAIN" ] || fail "the \"Error\" box is not owned by the main window"
    drv controls Error | grep -q $'\tNo drive in the selected slot.$' ||
        fail "the box does not say \"No drive in the selected slot.\""
    drv press Error "$IDOK"
    drv wait-gone Error 10 || fail "the \"Error\" box did not close"
    e2e_wait_text "$MAIN" "$mainwin_kSourceLine" "Drive 3 selected" || fail "line 1018 after picking drive 3"
    e2e_wait_text "$MAIN" "$mainwin_kSectorCount" "0" || fail "edit 1011 after picking drive 3"
    read -r verb what <<<"$rescan"
    drv "$verb" "$MAIN" "$what"
    e2e_wait_text "$MAIN" "$mainwin_kSourceLine" " " || fail "line 1018 after a rescan ($verb)"
    [ "$(drv list-count "$MAIN" "$mainwin_kDriveList")" = 10 ] || fail "the rescan ($verb) did not list ten drives again"
done

# Escape ends the program: typed on the X display's keyboard, or, when the
# key did not reach the window there, posted to it as a key press.
if [ -n "${xid:-}" ]; then
    timeout 10 xdotool windowfocus --sync "$xid" key Escape 2>/dev/null
    if ! e2e_finish 5; then
        note "Escape typed on the X display did not reach the window; posting it"
        drv key "$MAIN" "$VK_ESCAPE"
    fi
else
    drv key "$MAIN" "$VK_ESCAPE"
fi
[ -n "$E2E_EXIT" ] || e2e_finish 20 || fail "the program did not end after Escape"
[ "$E2E_EXIT" = 0 ] || fail "exit code $E2E_EXIT after Escape, not 0"
echo "PASS: main window ($count drive lines, exit code 0)"
