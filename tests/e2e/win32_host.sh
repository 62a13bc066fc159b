#!/usr/bin/env bash
# The Win32 UI host on the real templates, driven from outside: a test
# program (host_check.cpp) puts a controller of its own on the host, and
# every command's result is read back from the window.
#   tests/e2e/win32_host.sh WINDOWS_BUILD_FOLDER
set -uo pipefail
. "$(dirname "$0")/helpers/lib.sh" "${1:-}" "${2:-}"


e2e_start "$E2E_WIN_BUILD/zxft-e2e-hostcheck.exe"
drv wait-window "$MAIN" 60 || fail "no window \"$MAIN\" after 60 s"
expect() { e2e_wait_text "$MAIN" "$mainwin_kStatusLine" "$1" "${2:-10}" || fail "$3"; }
# A click of the mouse on the middle of a control, where the display takes
# one; otherwise the control's command is sent.
real_click() {
    if command -v xdotool >/dev/null; then
        read -r cx cy <<<"$(drv centre "$1" "$2")"
        xdotool mousemove "$cx" "$cy" click 1
    else
        drv press "$1" "$2"
    fi
}

# Centred on the desktop, caption bar included.
e2e_check_centred "$MAIN"

# Start-up: the sorted list orders by text, SetChecked, swapped faces keep
# the size of their bitmap.
[ "$(drv list-items "$MAIN" "$mainwin_kDriveList" | paste -sd,)" = "1: one,2: two,3: three" ] || fail "sorted list order"
[ "$(drv is-checked "$MAIN" "$mainwin_kRadioHdf")$(drv is-checked "$MAIN" "$mainwin_kRadioRaw")" = 10 ] || fail "radio buttons"
drv controls "$MAIN" | awk -F'\t' -v id="$mainwin_kReadFromDrive" \
    '$1 == id && $5 == "image" && $4 ~ / 100 26$/ {ok = 1} END {exit !ok}' ||
    fail "the pressed face of \"Read from drive\" is not a 100 x 26 picture"

# A bitmap button reports a real mouse click (it is a static with SS_NOTIFY).
real_click "$MAIN" "$mainwin_kSizeFromChs"
expect "checks: ok" 10 "texts and lists (after a click on the bitmap button 1017)"

# The three format buttons are one group of automatic radio buttons: a click
# on one clears the others.
for id in "$mainwin_kRadioHdf256" "$mainwin_kRadioRaw" "$mainwin_kRadioHdf"; do
    drv click "$MAIN" "$id"
    want="$( [ "$id" = "$mainwin_kRadioRaw" ] && echo 1 || echo 0)$( [ "$id" = "$mainwin_kRadioHdf" ] && echo 1 || echo 0)$( [ "$id" = "$mainwin_kRadioHdf256" ] && echo 1 || echo 0)"
    for i in $(seq 25); do
        got="$(drv is-checked "$MAIN" "$mainwin_kRadioRaw")$(drv is-checked "$MAIN" "$mainwin_kRadioHdf")$(drv is-checked "$MAIN" "$mainwin_kRadioHdf256")"
        [ "$got" = "$want" ] && break
        sleep 0.2
    done
    [ "$got" = "$want" ] || fail "after a click on $id the format buttons read $got, not $want"
done

drv press "$MAIN" "$mainwin_kHomePage"
expect "progress set" 10 "progress bar commands"
[ "$(drv progress "$MAIN" "$mainwin_kProgressBar")" = "12 0 49" ] || fail "progress bar reads $(drv progress "$MAIN" "$mainwin_kProgressBar")"

# A question box is owned by the window, and Enter takes Cancel, its default.
while read -r how answer; do
    drv press "$MAIN" "$mainwin_kWriteToDrive"
    drv wait-window "DATA LOSS DANGER!" 10 || fail "no question box"
    [ "$(drv owner "DATA LOSS DANGER!")" = "$MAIN" ] || fail "the question box has another owner"
    case "$how" in
        ok) drv press "DATA LOSS DANGER!" 1 ;;
        enter) drv key "DATA LOSS DANGER!" 13 ;;
    esac
    expect "answer: $answer" 10 "question box answered by $how"
done <<'TABLE'
ok Ok
enter Cancel
TABLE

# An error box without owner.
drv press "$MAIN" "$mainwin_kHelp"
drv wait-window Error 10 || fail "no error box"
[ "$(drv owner Error)" = "-" ] || fail "the ownerless box has an owner"
drv press Error 1
expect "error box closed" 10 "error box"

# The transfer pump: a right click on the window or on one of its controls
# ends the loop.
for target in "" "$mainwin_kDriveList"; do
    drv press "$MAIN" "$mainwin_kReadFromDrive"
    expect pumping 10 "pump did not start"
    # shellcheck disable=SC2086
    drv right-click "$MAIN" $target
    for i in $(seq 50); do
        case "$(drv get-text "$MAIN" "$mainwin_kStatusLine")" in "right click after "*) break ;; esac
        sleep 0.2
    done
    case "$(drv get-text "$MAIN" "$mainwin_kStatusLine")" in
        "right click after "*) ;;
        *) fail "right click on ${target:-the window} did not stop the pump" ;;
    esac
done

# The open dialog: one file, then several (the raw buffer, zeros shown as |).
drv press "$MAIN" "$mainwin_kOpenImage"
drv wait-window Open 10 || fail "no open dialog"
[ "$(drv owner Open)" = "$MAIN" ] || fail "the open dialog has another owner"
drv set-text Open 1148 'C:\windows\win.ini'
drv press Open 1
expect 'open: C:\windows\win.ini' 10 "open dialog"

drv press "$MAIN" "$mainwin_kCreateImage"
drv wait-window Open 10 || fail "no multi-select dialog"
drv set-text Open 1148 'C:\windows'
drv press Open 1
sleep 1
drv set-text Open 1148 '"win.ini" "system.ini"'
drv press Open 1
expect 'multi: C:\windows|win.ini|system.ini||' 10 "multi-select buffer"

# The modal dialogs: their lists keep the order of insertion, and their
# results come back to the caller.
drv press "$MAIN" "$mainwin_kFileTransfer"
drv wait-window "$BROWSER" 10 || fail "no dialog 155"
[ "$(drv owner "$BROWSER")" = "$MAIN" ] || fail "dialog 155 has another owner"
[ "$(drv list-items "$BROWSER" "$browser_kZonariList" | paste -sd,)" = "C inserted at 0,B first,A second" ] ||
    fail "list 101 of dialog 155: $(drv list-items "$BROWSER" "$browser_kZonariList" | paste -sd,)"
e2e_shot "$BROWSER" host-check-155
real_click "$BROWSER" "$browser_kZonarisLabel"
e2e_wait_text "$BROWSER" "$browser_kStatusLine" "clicked 117" || fail "a click on the label \"Zonaris:\" did not arrive"
drv press "$BROWSER" "$browser_kExit"
expect "modal 155: 7" 10 "result of dialog 155"

drv press "$MAIN" "$mainwin_kInit"
drv wait-window "$INIT" 10 || fail "no dialog 201"
e2e_shot "$INIT" host-check-201
real_click "$INIT" "$initdlg_kDataAtLabel"
e2e_wait_text "$INIT" "$initdlg_kTotalSizes" "clicked 217" || fail "a click on the label \"Data at:\" did not arrive"
drv key "$INIT" "$VK_ESCAPE"
expect "modal 201: 7" 10 "Escape in dialog 201"

e2e_escape_ends
echo "PASS: Win32 host"
