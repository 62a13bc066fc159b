#!/usr/bin/env bash
# A right click stops a long conversion under the real message pump, which
# looks for messages every few milliseconds rather than before each sector:
# the end text counts fewer sectors than asked, and the new file holds
# exactly those sectors of the source, whole and in place.
#   tests/e2e/transfer_stop.sh WINDOWS_BUILD_FOLDER [NATIVE_ZXFT]
set -uo pipefail
. "$(dirname "$0")/helpers/lib.sh" "${1:-}" "${2:-}"

work="$E2E_TMP/images"
mkdir -p "$work"
# 1 GiB: its first MiB of varied bytes, the rest a hole that reads as zeros.
sectors=2097152
head -c 1048576 /dev/urandom >"$work/source.raw"
truncate -s $((sectors * 512)) "$work/source.raw"

e2e_start
drv wait-window "$MAIN" 60 || fail "no window \"$MAIN\" after 60 s"
drv click "$MAIN" 1005
drv press "$MAIN" 1000
e2e_file_dialog Open "$MAIN" "$(e2e_winpath "$work/source.raw")"
e2e_file_dialog_done Open
e2e_wait_text "$MAIN" 1011 "$sectors" || fail "source.raw did not open as $sectors sectors"

drv set-text "$MAIN" 1023 RWinfo
drv press "$MAIN" 1003
drv wait-window "Save As" 15 || fail "no save dialog"
drv set-text "Save As" 1148 "$(e2e_winpath "$work/stopped.hdf")"
drv press-then-right-click "Save As" 1 "$MAIN" 150 || fail "cannot press OK and right-click"
text=""
for i in $(seq 150); do
    text="$(drv get-text "$MAIN" 1023)"
    case "$text" in *" sectors copied from img. file into file of "*) break ;; esac
    sleep 0.2
done
case "$text" in
    *" sectors copied from img. file into file of "*) ;;
    *) fail "no end text after the right click: \"$text\"" ;;
esac
copied="${text%% *}"
bytes="${text##* of }"
bytes="${bytes%% *}"
[ "$copied" -gt 0 ] && [ "$copied" -lt "$sectors" ] ||
    fail "the right click did not stop the conversion: $text"
[ "$bytes" = $((128 + copied * 512)) ] || fail "the end text does not add up: $text"
[ "$(stat -c %s "$work/stopped.hdf")" = "$bytes" ] ||
    fail "stopped.hdf has $(stat -c %s "$work/stopped.hdf") bytes, the end text says $bytes"
cmp -s <(tail -c +129 "$work/stopped.hdf") <(head -c $((copied * 512)) "$work/source.raw") ||
    fail "stopped.hdf does not hold the first $copied sectors of the source"
echo "stopped after $copied of $sectors sectors"

drv press "$MAIN" 1016
e2e_finish 20 || fail "the program did not end"
