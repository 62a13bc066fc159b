#!/usr/bin/env bash
# "Init" opens the initialisation dialog on an opened RAW image of 980
# cylinders, 8 heads and 32 sectors per track: the default plan and its
# totals, one row made a cylinder larger, then Perform Init writes the
# layout, and the image's bytes hold the changed row.
#   tests/e2e/init_dialog.sh WINDOWS_BUILD_FOLDER [NATIVE_ZXFT]
set -uo pipefail
. "$(dirname "$0")/helpers/lib.sh" "${1:-}" "${2:-}"

image="$E2E_TMP/blank.raw"
truncate -s $((980 * 8 * 32 * 512)) "$image"
# hex BYTE_OFFSET COUNT: the image's bytes there, as one line of hex pairs.
hex() { od -An -tx1 -v -j "$1" -N "$2" "$image" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }

e2e_start
drv wait-window "$MAIN" 60 || fail "no window \"$MAIN\" after 60 s"
drv press "$MAIN" "$mainwin_kOpenImage"
e2e_file_dialog Open "$MAIN" "$(e2e_winpath "$image")"
e2e_file_dialog_done Open
e2e_wait_text "$MAIN" "$mainwin_kSourceLine" "File selected" || fail "the image was not opened"
# The geometry the dialog plans for is what the edits hold.
for pair in "$mainwin_kSectorsPerTrack=32" "$mainwin_kHeads=8" "$mainwin_kCylinders=980"; do drv set-text "$MAIN" "${pair%%=*}" "${pair#*=}"; done

drv press "$MAIN" "$mainwin_kInit"
drv wait-window "$INIT" 15 || fail "no dialog \"$INIT\""
[ "$(drv owner "$INIT")" = "$MAIN" ] || fail "dialog 201 is not owned by the main window"
plan() { drv list-items "$INIT" "$initdlg_kPlanList"; }
for i in $(seq 25); do [ "$(plan | wc -l)" = 36 ] && break; sleep 0.2; done
plan >"$E2E_TMP/plan-before"
[ "$(wc -l <"$E2E_TMP/plan-before")" = 36 ] || fail "list 202 has $(wc -l <"$E2E_TMP/plan-before") rows, not 36"
# row, then its line in the default plan
while IFS=: read -r row line; do
    got="$(sed -n "$((row + 1))p" "$E2E_TMP/plan-before")"
    [ "$got" = "$line" ] || fail "row $row of list 202 reads \"$got\", not \"$line\""
done <<'TABLE'
0:A -  7424 KB   960
1:B -  7552 KB   976
2:C -  4992 KB   640
3:D -  4352 KB   560
34:8 -  1920 KB   240
35:9 -  1792 KB   224
TABLE
for pair in "$initdlg_kCapacity=125440 KB" "$initdlg_kPlace=125312 KB" "$initdlg_kTotalSizes=125184" "$initdlg_kFree=128" "$initdlg_kDataAtEdit=1"; do
    got="$(drv get-text "$INIT" "${pair%%=*}")"
    [ "$got" = "${pair#*=}" ] || fail "control ${pair%%=*} reads \"$got\", not \"${pair#*=}\""
done

# Row A picked: its data size, share and catalogue slots.
drv select "$INIT" "$initdlg_kPlanList" 0
e2e_wait_text "$INIT" "$initdlg_kDataSize" 7393 || fail "edit 203 after picking row A"
[ "$(drv get-text "$INIT" "$initdlg_kShare")" = 59 ] || fail "share 211 reads \"$(drv get-text "$INIT" "$initdlg_kShare")\", not 59"
[ "$(drv get-text "$INIT" "$initdlg_kCatSlots")" = 960 ] || fail "CAT slots 206 read \"$(drv get-text "$INIT" "$initdlg_kCatSlots")\", not 960"

# One cylinder more for A: its line changes in place and stays selected;
# the other rows keep theirs, and the spare cylinder is used up.
drv press "$INIT" "$initdlg_kCylMore"
e2e_wait_text "$INIT" "$initdlg_kTotalSizes" 125312 || fail "total 209 after \">\""
plan >"$E2E_TMP/plan-after"
[ "$(sed -n 1p "$E2E_TMP/plan-after")" = "A -  7552 KB   960" ] ||
    fail "row A reads \"$(sed -n 1p "$E2E_TMP/plan-after")\" after \">\""
diff <(tail -n +2 "$E2E_TMP/plan-before") <(tail -n +2 "$E2E_TMP/plan-after") >/dev/null ||
    fail "\">\" on row A changed other rows"
[ "$(drv selected "$INIT" "$initdlg_kPlanList")" = 0 ] || fail "row A is no longer selected after \">\""
for pair in "$initdlg_kFree=0" "$initdlg_kDataSize=7521" "$initdlg_kShare=60"; do
    got="$(drv get-text "$INIT" "${pair%%=*}")"
    [ "$got" = "${pair#*=}" ] || fail "control ${pair%%=*} reads \"$got\" after \">\", not \"${pair#*=}\""
done
e2e_shot "$INIT" init-dialog

# Cancel at the question writes nothing; OK writes the plan.
drv press "$INIT" "$initdlg_kPerformInit"
e2e_box "$INIT" "DATA LOSS DANGER!" "Are you sure?" 2
sleep 0.5
[ "$(hex 0 2048 | tr -d '0 ')" = "" ] || fail "Cancel at \"Are you sure?\" wrote into the image"
drv press "$INIT" "$initdlg_kPerformInit"
e2e_box "$INIT" "DATA LOSS DANGER!" "Are you sure?" 1 message-box
e2e_box "$INIT" Init "Zonaris written." 1
drv window-exists "$INIT" || fail "the dialog closed after Perform Init"

# The table: A from cylinder 1 with 61 catalogue sectors and now 59
# cylinders (15104 sectors), B behind it from cylinder 60; the same 512
# bytes at offset 1024. Then the catalogue headers of A and B.
while read -r what offset count want; do
    got="$(hex "$offset" "$count")"
    [ "$got" = "$want" ] || fail "$what at byte $offset: $got, not $want"
done <<'TABLE'
table-A 0 12 41 01 00 3d 00 3b 00 00 00 00 00 00
table-B 12 6 42 3c 00 3e 00 3b
header-A 131072 8 3d 00 00 3b 3d 41 01 00
header-B 7864320 8 3e 00 00 3b 3e 42 3c 00
TABLE
cmp -s <(dd if="$image" bs=512 skip=0 count=1 status=none) <(dd if="$image" bs=512 skip=2 count=1 status=none) ||
    fail "the table copy at byte 1024 differs from the table"
[ "$(hex 512 512 | tr -d '0 ')" = "" ] || fail "sector 1 was written"

drv press "$INIT" "$initdlg_kExit"
drv wait-gone "$INIT" 10 || fail "\">> EXIT >>\" did not close the dialog"
e2e_escape_ends
echo "PASS: init dialog (plan shown, row A changed, layout written)"
