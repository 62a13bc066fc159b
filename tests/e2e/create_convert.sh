#!/usr/bin/env bash
# "Create img." and the conversion of an opened image ("Read from drive"
# with an image as the source), both through the real save dialog: the
# files' sizes, headers and data, and the end texts in status line 1023.
#   tests/e2e/create_convert.sh WINDOWS_BUILD_FOLDER [NATIVE_ZXFT]
set -uo pipefail
. "$(dirname "$0")/helpers/lib.sh" "${1:-}" "${2:-}"

work="$E2E_TMP/images"
mkdir -p "$work"
# hex FILE BYTE_OFFSET COUNT: the file's bytes there as one line of hex pairs.
hex() { od -An -tx1 -v -j "$2" -N "$3" "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
# zeros_from FILE OFFSET: exit 0 when every byte from OFFSET on is zero.
zeros_from() { [ -z "$(tail -c +$(($2 + 1)) "$1" | tr -d '\0' | head -c 1)" ]; }
# The bytes of an HDF header as this program writes it, up to the sectors
# per track: magic, version, flags, data offset, then the identify words.
hdf_head() { # FLAGS CYL_LO CYL_HI HEADS SPT
    echo "52 53 2d 49 44 45 1a 10 $1 80 00 00 00 00 00 00 00 00 00 00 00 00 8a 84 $2 $3 00 00 $4 00 00 00 00 02 $5 00 03 00 00 d4"
}

e2e_start
drv wait-window "$MAIN" 60 || fail "no window \"$MAIN\" after 60 s"

# Blank images: radio button, geometry C H S, the name typed (without an
# extension the dialog adds the format's own), the file made, its size,
# and the header bytes (flags, cylinders, heads, sectors) or - for RAW.
first=1
rows=0
while read -r radio c h s typed made size header; do
    drv click "$MAIN" "$radio"
    for pair in "$mainwin_kSectorsPerTrack=$s" "$mainwin_kHeads=$h" "$mainwin_kCylinders=$c"; do drv set-text "$MAIN" "${pair%%=*}" "${pair#*=}"; done
    drv press "$MAIN" "$mainwin_kCreateImage"
    shot=""
    [ "$first" = 1 ] && shot=save-dialog && first=0
    e2e_file_dialog "Save As" "$MAIN" "$(e2e_winpath "$work/$typed")" $shot
    e2e_file_dialog_done "Save As"
    e2e_wait_text "$MAIN" "$mainwin_kStatusLine" "Image file of $size bytes created." || fail "end text of creating $typed"
    [ -f "$work/$made" ] || fail "no file $made after creating $typed: $(ls "$work")"
    [ "$(stat -c %s "$work/$made")" = "$size" ] || fail "$made has $(stat -c %s "$work/$made") bytes, not $size"
    if [ "$header" = - ]; then
        zeros_from "$work/$made" 0 || fail "the RAW image $made is not all zeros"
    else
        read -r flags clo chi hh ss <<<"${header//,/ }"
        want="$(hdf_head "$flags" "$clo" "$chi" "$hh" "$ss")"
        [ "$(hex "$work/$made" 0 40)" = "$want" ] || fail "header of $made: $(hex "$work/$made" 0 40)"
        zeros_from "$work/$made" 128 || fail "the sectors of $made are not all zeros"
    fi
    rows=$((rows + 1))
done <<TABLE
$mainwin_kRadioHdf256 2 2 32 small256.hdf small256.hdf 32896 01,02,00,02,20
$mainwin_kRadioRaw 3 2 32 plain.raw plain.raw 98304 -
$mainwin_kRadioHdf 4 2 17 noext noext.hdf 69760 00,04,00,02,11
TABLE

# Conversions of an opened image into the other kind: a RAW image of 256
# sectors of varied bytes becomes an HDF image with the geometry of the
# edits, and that HDF image, opened, becomes a RAW image equal to the first.
head -c $((256 * 512)) /dev/urandom >"$work/source.raw"
# the image to open, its radio button, the target's name and its size
while read -r source radio target size; do
    rows=$((rows + 1))
    drv click "$MAIN" "$radio"
    drv press "$MAIN" "$mainwin_kOpenImage"
    e2e_file_dialog Open "$MAIN" "$(e2e_winpath "$work/$source")"
    e2e_file_dialog_done Open
    e2e_wait_text "$MAIN" "$mainwin_kSectorCount" 256 || fail "$source did not open as 256 sectors"
    drv set-text "$MAIN" "$mainwin_kStatusLine" RWinfo
    drv press "$MAIN" "$mainwin_kReadFromDrive"
    e2e_file_dialog "Save As" "$MAIN" "$(e2e_winpath "$work/$target")"
    e2e_file_dialog_done "Save As"
    e2e_wait_text "$MAIN" "$mainwin_kStatusLine" "256 sectors copied from img. file into file of $size bytes." ||
        fail "end text of converting $source"
    [ "$(stat -c %s "$work/$target")" = "$size" ] || fail "$target has $(stat -c %s "$work/$target") bytes"
    # The source stays the source.
    [ "$(drv get-text "$MAIN" "$mainwin_kSourceLine")" = "File selected" ] || fail "the source changed after converting $source"
done <<TABLE
source.raw $mainwin_kRadioRaw converted.hdf 131200
converted.hdf $mainwin_kRadioHdf back.raw 131072
TABLE
[ "$rows" = 5 ] || fail "only $rows of the 5 images were made"
# 256 sectors of 32 sectors per track and 8 heads: one cylinder.
[ "$(hex "$work/converted.hdf" 0 40)" = "$(hdf_head 00 01 00 08 20)" ] ||
    fail "header of converted.hdf: $(hex "$work/converted.hdf" 0 40)"
cmp <(tail -c +129 "$work/converted.hdf") "$work/source.raw" || fail "the sectors of converted.hdf differ from source.raw"
cmp "$work/back.raw" "$work/source.raw" || fail "back.raw differs from source.raw"

# Wine's question before a save dialog replaces a file is a box captioned
# "Error" owned by the dialog: waits for it and answers Yes.
replace_in_save_dialog() {
    local asked=""
    for _ in $(seq 1 50); do
        if [ "$(drv owner Error 2>/dev/null)" = "Save As" ]; then
            case "$(drv get-text Error 65535)" in *"already exists"*) asked=1; break ;; esac
        fi
        sleep 0.2
    done
    [ -n "$asked" ] || fail "the save dialog did not ask before replacing converted.hdf"
    drv press Error 6   # IDYES: replace it
}

# The opened image (converted.hdf) given to the save dialog as the target
# under another spelling: the dialog asks to replace it, and the program
# refuses with a box instead of cutting its own source to nothing.
cp "$work/converted.hdf" "$work/kept.hdf"
drv set-text "$MAIN" "$mainwin_kStatusLine" RWinfo
drv press "$MAIN" "$mainwin_kReadFromDrive"
e2e_file_dialog "Save As" "$MAIN" "$(e2e_winpath "$work/CONVERTED.HDF")"
replace_in_save_dialog
e2e_file_dialog_done "Save As"
e2e_box "$MAIN" Error "The source and the target are the same file." "$IDOK" same-file-box
cmp "$work/converted.hdf" "$work/kept.hdf" || fail "converting onto its own source changed it"
[ "$(drv get-text "$MAIN" "$mainwin_kStatusLine")" = RWinfo ] || fail "status line after the refusal: $(drv get-text "$MAIN" "$mainwin_kStatusLine")"

# "Create img." given the opened image (converted.hdf) as its new file:
# the dialog asks to replace it, and the program refuses with the same box
# before the image is cut and zero-filled.
sum="$(md5sum <"$work/converted.hdf")"
drv click "$MAIN" "$mainwin_kRadioHdf"
drv set-text "$MAIN" "$mainwin_kStatusLine" RWinfo
drv press "$MAIN" "$mainwin_kCreateImage"
e2e_file_dialog "Save As" "$MAIN" "$(e2e_winpath "$work/converted.hdf")"
replace_in_save_dialog
e2e_file_dialog_done "Save As"
e2e_box "$MAIN" Error "The source and the target are the same file." "$IDOK" create-onto-source-box
[ "$(md5sum <"$work/converted.hdf")" = "$sum" ] || fail "Create onto the open source changed it"
[ "$(drv get-text "$MAIN" "$mainwin_kStatusLine")" = RWinfo ] || fail "status line after refusing Create onto the source"

# A convert from a sector past the image's end: refused, naming the
# image's length, and no file is made.
drv set-text "$MAIN" "$mainwin_kStartSector" 99999999999
drv press "$MAIN" "$mainwin_kReadFromDrive"
e2e_file_dialog "Save As" "$MAIN" "$(e2e_winpath "$work/past.raw")"
e2e_file_dialog_done "Save As"
e2e_box "$MAIN" Error "The start sector 4294967295 lies past the end of $(e2e_winpath "$work/converted.hdf"), which holds 256 sectors (131200 bytes). Nothing was written." \
    "$IDOK" start-past-end-box
[ -e "$work/past.raw" ] && fail "a convert from past the end made past.raw"
[ "$(drv get-text "$MAIN" "$mainwin_kStatusLine")" = RWinfo ] || fail "status line after refusing a start past the end"
drv set-text "$MAIN" "$mainwin_kStartSector" 0

# The HDF image open, RAW clicked, then Init: the header decides, so the
# button is refused with a box and set back, and no dialog opens.
drv click "$MAIN" "$mainwin_kRadioRaw"
drv press "$MAIN" "$mainwin_kInit"
e2e_box "$MAIN" "Image format" "converted.hdf has an HDF header: it is read as HDF" "$IDOK" format-refused-box
[ "$(drv is-checked "$MAIN" "$mainwin_kRadioHdf")" = 1 ] || fail "HDF was not set back after the refusal"
[ "$(drv is-checked "$MAIN" "$mainwin_kRadioRaw")" = 0 ] || fail "RAW stayed on after the refusal"
sleep 1
drv window-exists "Disk initialization - creating Zonaris" && fail "the init dialog opened on a refused format"
[ "$(md5sum <"$work/converted.hdf")" = "$sum" ] || fail "Init with RAW against the HDF header changed the image"
[ "$(hex "$work/converted.hdf" 0 7)" = "52 53 2d 49 44 45 1a" ] || fail "the RS-IDE signature is gone"

e2e_escape_ends
echo "PASS: create and convert (three blank images, two conversions, refusals onto the source, from past the end, and of a format against the header)"
