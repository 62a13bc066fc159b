#!/usr/bin/env bash
# The desktop program starts under wine, shows its main window with the
# bitmap buttons and the drive list, and ends with exit code 0 on Escape.
#   tests/e2e/main_window.sh WINDOWS_BUILD_FOLDER
set -uo pipefail
. "$(dirname "$0")/helpers/lib.sh" "${1:-}" "${2:-}"

# The drive lines come from the main window's controller. Until it lists
# them the list is empty and the checks that need them are reported, not
# failed; set to 1 (or export E2E_REQUIRE_DRIVE_LINES=1) to insist on them.
REQUIRE_DRIVE_LINES="${E2E_REQUIRE_DRIVE_LINES:-1}"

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
done <<'TABLE'
1000 100x22
1001 88x20
1003 100x26
1004 100x26
1008 76x26
1016 76x26
1017 116x22
1024 72x20
1025 32x20
1027 100x26
1040 58x16
TABLE
for id in 1005 1006 1007 1010 1011 1014 103 104 1018 1019 1020 1022 1023; do
    awk -F'\t' -v id="$id" '$1 == id {found = 1} END {exit !found}' "$E2E_TMP/controls" ||
        fail "no control $id"
done
[ "$(drv get-text "$MAIN" 1023)" = RWinfo ] || fail "status line 1023 does not read RWinfo"

# The drive list: ten lines, one per drive 0 to 9 in order.
drv list-items "$MAIN" 1009 >"$E2E_TMP/drives" || fail "cannot read the drive list"
count="$(wc -l <"$E2E_TMP/drives")"
have_lines=0
if [ "$count" -eq 0 ] && [ "$REQUIRE_DRIVE_LINES" != 1 ]; then
    note "the drive list is empty: the main window's controller does not list drives yet;"
    note "the drive-line and start-up checks are left out (E2E_REQUIRE_DRIVE_LINES=1 insists)"
else
    have_lines=1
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
    [ "$(drv is-checked "$MAIN" 1005)" = 1 ] || fail "RAW is not checked at start"
    for pair in 1014=1 103=2 104=3 1010=0; do
        got="$(drv get-text "$MAIN" "${pair%%=*}")"
        [ "$got" = "${pair#*=}" ] || fail "edit ${pair%%=*} reads \"$got\", not \"${pair#*=}\""
    done
    grep -q $'^1034\tmsctls_progress32' "$E2E_TMP/controls" || fail "no progress bar 1034"
fi

e2e_shot "$MAIN" main-window

if [ "$have_lines" = 1 ]; then
    # Picking a drive under wine, where no drive answers: the selection
    # lines change, and reading its first sector is refused in a box owned
    # by the main window. A rescan, by the button or by a device event,
    # then clears the lines again.
    for rescan in "press 1008" "post 537"; do
        drv select "$MAIN" 1009 3
        drv wait-window "Admin ?" 10 || fail "no \"Admin ?\" box after picking drive 3"
        [ "$(drv owner "Admin ?")" = "$MAIN" ] || fail "the \"Admin ?\" box is not owned by the main window"
        drv controls "Admin ?" | grep -q $'\tAccess to drive denied$' ||
            fail "the box does not say \"Access to drive denied\""
        drv press "Admin ?" 1
        drv wait-gone "Admin ?" 10 || fail "the \"Admin ?\" box did not close"
        e2e_wait_text "$MAIN" 1018 "Drive 3 selected" || fail "line 1018 after picking drive 3"
        e2e_wait_text "$MAIN" 1011 "0" || fail "edit 1011 after picking drive 3"
        read -r verb what <<<"$rescan"
        drv "$verb" "$MAIN" "$what"
        e2e_wait_text "$MAIN" 1018 " " || fail "line 1018 after a rescan ($verb)"
        [ "$(drv list-count "$MAIN" 1009)" = 10 ] || fail "the rescan ($verb) did not list ten drives again"
    done
fi

# Escape ends the program: typed on the X display's keyboard, or, when the
# key did not reach the window there, posted to it as a key press.
if [ -n "${xid:-}" ]; then
    timeout 10 xdotool windowfocus --sync "$xid" key Escape 2>/dev/null
    if ! e2e_finish 5; then
        note "Escape typed on the X display did not reach the window; posting it"
        drv key "$MAIN" 27
    fi
else
    drv key "$MAIN" 27
fi
[ -n "$E2E_EXIT" ] || e2e_finish 20 || fail "the program did not end after Escape"
[ "$E2E_EXIT" = 0 ] || fail "exit code $E2E_EXIT after Escape, not 0"
echo "PASS: main window ($count drive lines, exit code 0)"
