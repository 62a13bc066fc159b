#!/usr/bin/env bash
# An image another program holds a lock on: the driver, a second Windows
# program, takes a byte-range lock far past the image's data, where the
# program takes its own (a lock of a native process is no use here: wine
# turns an exclusive lock on a read-only handle into a shared POSIX one,
# which another reader's does not stop). Held shared (another reader),
# the browser opens but its import is refused; held exclusively (another
# writer), the browser does not open and "Perform Init" is refused. Each
# refusal is a box naming the image as "in use by another program", and the
# image keeps every byte. Once the other program lets go, Perform Init
# writes.
#   tests/e2e/locked_image.sh WINDOWS_BUILD_FOLDER NATIVE_ZXFT
set -uo pipefail
. "$(dirname "$0")/helpers/lib.sh" "${1:-}" "${2:-}"
e2e_need_zxft

work="$E2E_TMP/locked"
mkdir -p "$work"
image="$work/volume.raw"
truncate -s $((40 * 8 * 32 * 512)) "$image"
# Zonaris planned for 39 cylinders, so that the program's own plan for the
# 40 changes the table when it is written.
"$E2E_ZXFT" init "$image" --format raw --chs 39/8/32 --yes -q >"$E2E_TMP/init.log" 2>&1 ||
    { cat "$E2E_TMP/init.log"; fail "zxft init could not make the volume"; }
cp "$image" "$E2E_TMP/volume.orig"
head -c 1000 /dev/urandom >"$work/jumper.bin"

# hold_lock shared|exclusive: another program holds the image until drop_lock.
HOLDER_PID=""
drop_lock() {
    if [ -n "$HOLDER_PID" ]; then
        kill "$HOLDER_PID" 2>/dev/null
        wait "$HOLDER_PID" 2>/dev/null
        HOLDER_PID=""
    fi
}
trap 'rc=$?; drop_lock; (exit $rc); e2e_cleanup' EXIT
hold_lock() {
    rm -f "$E2E_TMP/held"
    wine "$E2E_DRIVER" hold-lock "$(e2e_winpath "$image")" "$1" 300 </dev/null >"$E2E_TMP/held" 2>>"$E2E_TMP/driver.log" &
    HOLDER_PID=$!
    for i in $(seq 100); do grep -q held "$E2E_TMP/held" 2>/dev/null && return 0; sleep 0.1; done
    fail "the $1 lock could not be taken"
}
unchanged() { cmp -s "$image" "$E2E_TMP/volume.orig" || fail "$1: the image changed"; }

e2e_start
drv wait-window "$MAIN" 60 || fail "no window \"$MAIN\" after 60 s"
drv click "$MAIN" "$mainwin_kRadioRaw"
drv press "$MAIN" "$mainwin_kOpenImage"
e2e_file_dialog Open "$MAIN" "$(e2e_winpath "$image")"
e2e_file_dialog_done Open
e2e_wait_text "$MAIN" "$mainwin_kMediumLine" "Zonari DoS CF or 16-bit" || fail "the volume was not recognised"
for pair in "$mainwin_kSectorsPerTrack=32" "$mainwin_kHeads=8" "$mainwin_kCylinders=40"; do drv set-text "$MAIN" "${pair%%=*}" "${pair#*=}"; done
in_use="$(e2e_winpath "$image") is in use by another program."

# Another reader: the browser lists the volume, the import into zonari R
# is refused after the file is picked.
hold_lock shared
drv press "$MAIN" "$mainwin_kFileTransfer"
drv wait-window "$BROWSER" 15 || fail "shared: the browser did not open beside another reader"
for i in $(seq 25); do [ "$(drv list-count "$BROWSER" "$browser_kZonariList")" = 36 ] && break; sleep 0.2; done
drv select "$BROWSER" "$browser_kZonariList" 17
e2e_wait_text "$BROWSER" "$browser_kUsageLine" "Used: 0 KB, Free: 254 KB" || fail "shared: usage line of zonari R"
drv press "$BROWSER" "$browser_kImport"
e2e_file_dialog Open "$BROWSER" "$(e2e_winpath "$work/jumper.bin")"
e2e_file_dialog_done Open
e2e_box "$BROWSER" Error "$in_use" "$IDOK" locked-import-box
sleep 0.5
drv window-exists Error && fail "shared: a second box followed the refusal"
[ "$(drv list-count "$BROWSER" "$browser_kCatalogueList")" = 0 ] || fail "shared: zonari R lists a file after the refusal"
unchanged "import beside another reader"
drv press "$BROWSER" "$browser_kExit"
drv wait-gone "$BROWSER" 10 || fail "shared: Exit did not close the browser"
drop_lock

# Another writer: the browser does not open, and Perform Init is refused
# after the question.
hold_lock exclusive
drv press "$MAIN" "$mainwin_kFileTransfer"
drv wait-window Error 15 || fail "exclusive: no box when the browser opened"
got="$(drv get-text Error 65535)"
[ "$got" = "$in_use" ] || fail "exclusive: the browser's box says \"$got\""
drv press Error "$IDOK"
drv wait-gone Error 10 || fail "exclusive: the browser's box did not close"
drv wait-gone "$BROWSER" 10 || fail "exclusive: the browser stayed open"
unchanged "browser beside another writer"

drv press "$MAIN" "$mainwin_kInit"
drv wait-window "$INIT" 15 || fail "no dialog \"$INIT\""
drv press "$INIT" "$initdlg_kPerformInit"
e2e_box "$INIT" "DATA LOSS DANGER!" "Are you sure?" "$IDOK"
e2e_box "$INIT" Error "$in_use" "$IDOK" locked-init-box
drv window-exists "$INIT" || fail "exclusive: the dialog closed after the refusal"
unchanged "Perform Init beside another writer"

# The other program lets go: the same Perform Init writes its table.
drop_lock
drv press "$INIT" "$initdlg_kPerformInit"
e2e_box "$INIT" "DATA LOSS DANGER!" "Are you sure?" "$IDOK"
e2e_box "$INIT" Init "Zonaris written." "$IDOK"
cmp -s "$image" "$E2E_TMP/volume.orig" && fail "Perform Init did not change the table once the lock was gone"
drv press "$INIT" "$initdlg_kExit"
drv wait-gone "$INIT" 10 || fail "\">> EXIT >>\" did not close the dialog"

e2e_escape_ends
echo "PASS: locked image (import and Perform Init refused while another program holds it, written once it lets go)"
