#!/usr/bin/env bash
# "Open Image file" through the real open dialog: a Zonari DoS volume made
# by the native zxft, as a RAW image, as an HDF image whose header another
# tool wrote and as an 8-bit HDF256 image, is recognised (the 8-bit one
# switches the format buttons to "HDF 256"), and its geometry and size reach
# the edits.
#   tests/e2e/open_image.sh WINDOWS_BUILD_FOLDER NATIVE_ZXFT
set -uo pipefail
. "$(dirname "$0")/helpers/lib.sh" "${1:-}" "${2:-}"
e2e_need_zxft
need raw2hdf

work="$E2E_TMP/open"
mkdir -p "$work"
# 40 cylinders, 8 heads, 32 sectors per track: 10240 sectors.
truncate -s $((40 * 8 * 32 * 512)) "$work/volume.raw"
"$E2E_ZXFT" init "$work/volume.raw" --format raw --chs 40/8/32 --yes >"$E2E_TMP/init.log" 2>&1 ||
    { cat "$E2E_TMP/init.log"; fail "zxft init could not make the volume"; }
# The same layout on an 8-bit volume: an HDF256 image made and initialised
# by zxft.
"$E2E_ZXFT" create "$work/volume256.hdf" --chs 40/8/32 --format hdf256 >"$E2E_TMP/create.log" 2>&1 &&
    "$E2E_ZXFT" init "$work/volume256.hdf" --format hdf256 --chs 40/8/32 --yes >>"$E2E_TMP/create.log" 2>&1 ||
    { cat "$E2E_TMP/create.log"; fail "zxft could not make the 8-bit volume"; }
# createhdf's own images, version 1.1 (data at byte 534), of 512-byte and
# of compact 256-byte sectors, initialised by zxft: their headers, not the
# format button left on RAW, decide how they are read.
createhdf 40 8 32 "$work/volume11.hdf" >/dev/null 2>&1 &&
    createhdf -c 40 8 32 "$work/compact11.hdf" >/dev/null 2>&1 &&
    "$E2E_ZXFT" init "$work/volume11.hdf" --yes >>"$E2E_TMP/create.log" 2>&1 &&
    "$E2E_ZXFT" init "$work/compact11.hdf" --yes >>"$E2E_TMP/create.log" 2>&1 ||
    { cat "$E2E_TMP/create.log"; fail "createhdf and zxft could not make the version 1.1 volumes"; }
# raw2hdf (fuse-emulator-utils) writes a 128-byte header of its own, with
# the geometry it picks for the size: 16 cylinders, 16 heads, 40 sectors
# per track.
raw2hdf -v1.0 "$work/volume.raw" "$work/volume.hdf" >/dev/null 2>&1 || fail "raw2hdf failed"

e2e_start
drv wait-window "$MAIN" 60 || fail "no window \"$MAIN\" after 60 s"
e2e_shot "$MAIN" main-window-start

# (The version 1.1 images are opened with RAW on: the header decides.)
# file, radio button to set, then what the window shows: line 1019, edits
# 1014 103 104 1011, line 1020, and the format buttons RAW HDF HDF256.
first=1
rows=0
while read -r file radio medium spt heads cyls count formats; do
    drv click "$MAIN" "$radio"
    drv press "$MAIN" "$mainwin_kOpenImage"
    if [ "$first" = 1 ]; then
        e2e_file_dialog Open "$MAIN" "$(e2e_winpath "$work/$file")" open-dialog
        first=0
    else
        e2e_file_dialog Open "$MAIN" "$(e2e_winpath "$work/$file")"
    fi
    e2e_file_dialog_done Open
    e2e_wait_text "$MAIN" "$mainwin_kSourceLine" "File selected" || fail "$file: line 1018"
    e2e_wait_text "$MAIN" "$mainwin_kMediumLine" "${medium//_/ }" || fail "$file: medium line 1019"
    for pair in "$mainwin_kSectorsPerTrack=$spt" "$mainwin_kHeads=$heads" "$mainwin_kCylinders=$cyls" "$mainwin_kSectorCount=$count" "$mainwin_kStartSector=0"; do
        # The edits are filled one after another as the image opens: a look
        # between two of them is no fault, one that never settles is.
        e2e_wait_text "$MAIN" "${pair%%=*}" "${pair#*=}" 5 >/dev/null ||
            fail "$file: edit ${pair%%=*} reads \"$(drv get-text "$MAIN" "${pair%%=*}")\", not \"${pair#*=}\""
    done
    [ "$(drv get-text "$MAIN" "$mainwin_kCountLine")" = "Sector count: $count" ] ||
        fail "$file: line 1020 reads \"$(drv get-text "$MAIN" "$mainwin_kCountLine")\""
    got="$(drv is-checked "$MAIN" "$mainwin_kRadioRaw")$(drv is-checked "$MAIN" "$mainwin_kRadioHdf")$(drv is-checked "$MAIN" "$mainwin_kRadioHdf256")"
    [ "$got" = "$formats" ] || fail "$file: the format buttons read $got, not $formats"
    [ "$(drv list-items "$MAIN" "$mainwin_kDriveList" | wc -l)" = 10 ] || fail "$file: the drive list lost its lines"
    rows=$((rows + 1))
done <<TABLE
volume.raw $mainwin_kRadioRaw Zonari_DoS_CF_or_16-bit 32 8 40 10240 100
volume.hdf $mainwin_kRadioHdf Zonari_DoS_CF_or_16-bit 40 16 16 10240 010
volume11.hdf $mainwin_kRadioRaw Zonari_DoS_CF_or_16-bit 32 8 40 10240 010
volume256.hdf $mainwin_kRadioHdf Zonari_DoS_8-bit 32 8 40 10240 001
compact11.hdf $mainwin_kRadioRaw Zonari_DoS_8-bit 32 8 40 10240 001
TABLE
[ "$rows" = 5 ] || fail "only $rows images were opened"
e2e_shot "$MAIN" main-window-opened

# Cancel in the open dialog leaves the source and every line as the last
# image left them.
texts() { for id in "$mainwin_kSourceLine" "$mainwin_kMediumLine" "$mainwin_kCountLine" "$mainwin_kSectorsPerTrack" "$mainwin_kHeads" "$mainwin_kCylinders" "$mainwin_kStartSector" "$mainwin_kSectorCount"; do drv get-text "$MAIN" "$id"; done | paste -sd'|'; }
want="File selected|Zonari DoS 8-bit|Sector count: 10240|32|8|40|0|10240"
drv press "$MAIN" "$mainwin_kOpenImage"
drv wait-window Open 15 || fail "no open dialog for the Cancel case"
drv press Open 2
e2e_file_dialog_done Open
for i in $(seq 10); do got="$(texts)"; [ "$got" = "$want" ] && break; sleep 0.2; done
[ "$got" = "$want" ] || fail "after Cancel in the open dialog the window reads $got, not $want"
got="$(drv is-checked "$MAIN" "$mainwin_kRadioRaw")$(drv is-checked "$MAIN" "$mainwin_kRadioHdf")$(drv is-checked "$MAIN" "$mainwin_kRadioHdf256")"
[ "$got" = 001 ] || fail "after Cancel in the open dialog the format buttons read $got"

e2e_escape_ends
echo "PASS: open image (RAW, HDF and HDF256 volumes recognised)"
