#!/usr/bin/env bash
# "Init" on an opened image of 20 cylinders with the main window's edits
# saying 40: the dialog plans for the 40 cylinders, names both sizes, and
# its free room shows how far the zonaris reach past the image's end; "Perform Init" is refused
# in a box without a question, and the image keeps every byte and its size.
# A RAW image and an 8-bit HDF256 one (256-byte sectors, a 128-byte header),
# both made and initialised by the native zxft, so that a layout stands to
# be lost.
#   tests/e2e/init_fit.sh WINDOWS_BUILD_FOLDER NATIVE_ZXFT
set -uo pipefail
. "$(dirname "$0")/helpers/lib.sh" "${1:-}" "${2:-}"
e2e_need_zxft

work="$E2E_TMP/fit"
mkdir -p "$work"
for pair in small.raw=raw small.hdf=hdf256; do
    "$E2E_ZXFT" create "$work/${pair%%=*}" --chs 20/8/32 --format "${pair#*=}" -q >"$E2E_TMP/make.log" 2>&1 &&
        "$E2E_ZXFT" init "$work/${pair%%=*}" --chs 20/8/32 --format "${pair#*=}" --yes -q >>"$E2E_TMP/make.log" 2>&1 ||
        { cat "$E2E_TMP/make.log"; fail "zxft could not make ${pair%%=*}"; }
    cp "$work/${pair%%=*}" "$work/${pair%%=*}.orig"
done

e2e_start
drv wait-window "$MAIN" 60 || fail "no window \"$MAIN\" after 60 s"

# image, format button, then the dialog's capacity, total sizes and free
# room (KB): 40 cylinders of 256 sectors plan 9728 sectors of zonaris from
# cylinder 1 and one catalogue sector after them, up to sector 9985; the
# image holds 5120 sectors, 4865 too few.
rows=0
while read -r file radio capacity total free; do
    drv click "$MAIN" "$radio"
    drv press "$MAIN" "$mainwin_kOpenImage"
    e2e_file_dialog Open "$MAIN" "$(e2e_winpath "$work/$file")"
    e2e_file_dialog_done Open
    e2e_wait_text "$MAIN" "$mainwin_kSourceLine" "File selected" || fail "$file was not opened"
    for pair in "$mainwin_kSectorsPerTrack=32" "$mainwin_kHeads=8" "$mainwin_kCylinders=40"; do drv set-text "$MAIN" "${pair%%=*}" "${pair#*=}"; done

    drv press "$MAIN" "$mainwin_kInit"
    drv wait-window "$INIT" 15 || fail "$file: no dialog \"$INIT\""
    e2e_wait_text "$INIT" "$initdlg_kTotalSizes" "$total" || fail "$file: total sizes 209"
    for pair in "$initdlg_kCapacity=$capacity KB" "$initdlg_kFree=$free"; do
        got="$(drv get-text "$INIT" "${pair%%=*}")"
        [ "$got" = "${pair#*=}" ] || fail "$file: control ${pair%%=*} reads \"$got\", not \"${pair#*=}\""
    done
    # The capacity is the geometry's and the free room the image's: the
    # dialog says both sizes.
    got="$(drv get-text "$INIT" "$initdlg_kMediumNote")"
    [ "$got" = "The geometry 40/8/32 is $capacity KB, the image $((capacity / 2)) KB." ] ||
        fail "$file: the note 218 reads \"$got\""
    [ "$rows" = 0 ] && e2e_shot "$INIT" init-past-image

    drv press "$INIT" "$initdlg_kPerformInit"
    picture=""
    [ "$rows" = 0 ] && picture=init-past-image-box
    e2e_box "$INIT" Init "The zonaris reach past the end of the image. Nothing was written." "$IDOK" $picture
    drv window-exists "DATA LOSS DANGER!" && fail "$file: a question followed the refusal"
    drv window-exists "$INIT" || fail "$file: the dialog closed after the refusal"
    cmp "$work/$file" "$work/$file.orig" || fail "$file: the refused init changed the image"

    drv press "$INIT" "$initdlg_kExit"
    drv wait-gone "$INIT" 10 || fail "$file: \">> EXIT >>\" did not close the dialog"
    rows=$((rows + 1))
done <<TABLE
small.raw $mainwin_kRadioRaw 5120 4864 -2433
small.hdf $mainwin_kRadioHdf256 2560 2432 -1217
TABLE
[ "$rows" = 2 ] || fail "only $rows of the 2 images were tried"
e2e_escape_ends
echo "PASS: init past the image's end (negative free room shown, Perform Init refused, RAW and HDF256 kept)"
