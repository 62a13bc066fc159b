#!/usr/bin/env bash
# "File transfer" opens the browser on an opened volume image, a RAW one of
# 512-byte sectors and an 8-bit HDF256 one: the zonari list, a zonari
# picked, two TAP files imported through the real multi-select dialog, one
# of them saved back to the PC as a TAP file equal to the one that went in,
# then erased; a plain file picked twice is refused the second time in a
# box; a TZX tape with a direct recording is imported with one box telling
# of the block passed over; the browser is left by Exit. A read-only image
# is exported but not changed, and a PC disk is refused as no volume.
#   tests/e2e/browser.sh WINDOWS_BUILD_FOLDER NATIVE_ZXFT
set -uo pipefail
. "$(dirname "$0")/helpers/lib.sh" "${1:-}" "${2:-}"
e2e_need_zxft
need zmakebas pasmo tzxlist tapeconv

work="$E2E_TMP/files"
mkdir -p "$work"
truncate -s $((40 * 8 * 32 * 512)) "$work/volume.raw"
"$E2E_ZXFT" create "$work/volume.hdf" --chs 40/8/32 --format hdf256 >"$E2E_TMP/init.log" 2>&1 ||
    { cat "$E2E_TMP/init.log"; fail "zxft create could not make the 8-bit image"; }
for pair in volume.raw=raw volume.hdf=hdf256; do
    "$E2E_ZXFT" init "$work/${pair%%=*}" --format "${pair#*=}" --chs 40/8/32 --yes >"$E2E_TMP/init.log" 2>&1 ||
        { cat "$E2E_TMP/init.log"; fail "zxft init could not make ${pair%%=*}"; }
done
# A version 1.1 image as createhdf makes it by default (data at byte 534),
# initialised by zxft, opened with RAW on: its header makes it HDF.
command -v createhdf >/dev/null || fail "createhdf (fuse-emulator-utils) is missing"
createhdf 40 8 32 "$work/volume11.hdf" >/dev/null 2>&1 &&
    "$E2E_ZXFT" init "$work/volume11.hdf" --yes >"$E2E_TMP/init.log" 2>&1 ||
    { cat "$E2E_TMP/init.log"; fail "createhdf and zxft could not make the version 1.1 image"; }
head -c 534 "$work/volume11.hdf" >"$E2E_TMP/header11"
# A BASIC program "rocket" (zonari R) in game1.tap, and a code file named
# "code2.tap" by pasmo (zonari C) in code2.tap.
printf '10 PRINT "HELLO"\n20 GO TO 10\n' >"$E2E_TMP/rocket.bas"
zmakebas -n rocket -o "$work/game1.tap" "$E2E_TMP/rocket.bas" || fail "zmakebas failed"
printf 'org 32768\nld a,7\nret\n' >"$E2E_TMP/code.asm"
# (pasmo names the tape file after its output path as given.)
(cd "$work" && pasmo --tap "$E2E_TMP/code.asm" code2.tap) || fail "pasmo failed"
cp "$work/game1.tap" "$E2E_TMP/game1.orig.tap"
head -c 1000 /dev/urandom >"$work/jumper.bin"
# game1.tap as a TZX, then a direct recording (block 2) of four samples.
tapeconv "$work/game1.tap" "$work/game1.tzx" >/dev/null 2>&1 || fail "tapeconv failed"
printf '\x15\x4f\x00\x00\x00\x08\x04\x00\x00\x00\xff\x00\xff' >>"$work/game1.tzx"

e2e_start
drv wait-window "$MAIN" 60 || fail "no window \"$MAIN\" after 60 s"

# case, image, format button, KB of a zonari of 512 sectors, free KB of the
# empty zonari R, zxft's name of the format, the medium line
rows=0
while read -r name file radio kb free format medium; do
    volume="$work/$file"
    medium="${medium//_/ }"
    rm -f "$work/rocket.tap"
    drv click "$MAIN" "$radio"
    drv press "$MAIN" "$mainwin_kOpenImage"
    e2e_file_dialog Open "$MAIN" "$(e2e_winpath "$volume")"
    e2e_file_dialog_done Open
    e2e_wait_text "$MAIN" "$mainwin_kMediumLine" "$medium" || fail "$name: the volume was not recognised"
    if [ "$name" = v1.1 ]; then
        got="$(drv is-checked "$MAIN" "$mainwin_kRadioRaw")$(drv is-checked "$MAIN" "$mainwin_kRadioHdf")$(drv is-checked "$MAIN" "$mainwin_kRadioHdf256")"
        [ "$got" = 010 ] || fail "$name: the header did not set the format buttons to HDF ($got)"
    fi

    drv press "$MAIN" "$mainwin_kFileTransfer"
    drv wait-window "$BROWSER" 15 || fail "$name: no dialog \"$BROWSER\""
    [ "$(drv owner "$BROWSER")" = "$MAIN" ] || fail "$name: dialog 155 is not owned by the main window"
    for i in $(seq 25); do [ "$(drv list-count "$BROWSER" "$browser_kZonariList")" = 36 ] && break; sleep 0.2; done
    drv list-items "$BROWSER" "$browser_kZonariList" >"$E2E_TMP/zonaris"
    [ "$(wc -l <"$E2E_TMP/zonaris")" = 36 ] || fail "$name: list 101 has $(wc -l <"$E2E_TMP/zonaris") lines, not 36"
    for pair in "1=A:  $kb KB" "18=R:  $kb KB" "36=9:  0 KB"; do
        got="$(sed -n "${pair%%=*}p" "$E2E_TMP/zonaris")"
        [ "$got" = "${pair#*=}" ] || fail "$name: line ${pair%%=*} of list 101 reads \"$got\", not \"${pair#*=}\""
    done
    [ "$(drv get-text "$BROWSER" "$browser_kHeaderlessPrefix")$(drv get-text "$BROWSER" "$browser_kRenamePrefix")" = hlre ] || fail "$name: prefix edits 114, 115"

    # Zonari R, empty so far.
    drv select "$BROWSER" "$browser_kZonariList" 17
    e2e_wait_text "$BROWSER" "$browser_kUsageLine" "Used: 0 KB, Free: $free KB" || fail "$name: usage line of zonari R"
    [ "$(drv list-count "$BROWSER" "$browser_kCatalogueList")" = 0 ] || fail "$name: the catalogue of the new zonari R is not empty"
    [ "$name" = raw ] && e2e_shot "$BROWSER" browser

    # Both TAP files at once: the dialog is shown the folder first, then the
    # two names.
    drv press "$BROWSER" "$browser_kImport"
    if [ "$name" = raw ]; then
        e2e_file_dialog_folder Open "$BROWSER" "$work" multi-select-dialog
    else
        e2e_file_dialog_folder Open "$BROWSER" "$work"
    fi
    e2e_file_dialog Open "$BROWSER" '"game1.tap" "code2.tap"'
    e2e_file_dialog_done Open
    for i in $(seq 25); do [ "$(drv list-count "$BROWSER" "$browser_kSelectedList")" = 2 ] && break; sleep 0.2; done
    drv list-items "$BROWSER" "$browser_kSelectedList" >"$E2E_TMP/copied"
    printf '%s\n' "rocket         " "code2.tap      " | diff - "$E2E_TMP/copied" >/dev/null ||
        fail "$name: list 103 after the import: $(paste -sd'|' "$E2E_TMP/copied")"
    [ "$(drv get-text "$BROWSER" "$browser_kStatusLine")" = code2.tap ] ||
        fail "$name: status line 110 reads \"$(drv get-text "$BROWSER" "$browser_kStatusLine")\" after the import"
    # Zonari R is listed again: the program with its autostart parameter and
    # length from the tape header.
    items="$(drv list-items "$BROWSER" "$browser_kCatalogueList")"
    [ "$items" = "rocket           B 32768,27" ] || fail "$name: list 102 after the import reads \"$items\""
    "$E2E_ZXFT" ls "$volume" C --format "$format" --chs 40/8/32 >"$E2E_TMP/ls-c" 2>&1 || { cat "$E2E_TMP/ls-c"; fail "$name: zxft ls C"; }
    grep -q "code2\.tap" "$E2E_TMP/ls-c" || { cat "$E2E_TMP/ls-c"; fail "$name: code2.tap is not in zonari C"; }

    # Saved back: the export lands in the folder the dialog last showed, as one
    # TAP file named after the tape file, equal to the tape that went in.
    drv select "$BROWSER" "$browser_kCatalogueList" 0
    for i in $(seq 25); do [ "$(drv list-count "$BROWSER" "$browser_kSelectedList")" = 1 ] && break; sleep 0.2; done
    [ "$(drv list-items "$BROWSER" "$browser_kSelectedList")" = "rocket         " ] || fail "$name: the pick did not start a new selection"
    drv press "$BROWSER" "$browser_kSaveSel"
    # The save dialog offers the tape file's name; the kind it shows first is TAP.
    e2e_save_offered "$BROWSER" rocket
    # The status names, in full, the folder the files went to, as the
    # system names it; its picture shows the whole text.
    saved_text="1 TAP, 0 Z80/bin file saved. Folder: $(e2e_winpath "$work")"
    e2e_wait_text "$BROWSER" "$browser_kStatusLine" "$saved_text" ||
        fail "$name: status after Save sel. reads \"$(drv get-text "$BROWSER" "$browser_kStatusLine")\", not \"$saved_text\""
    [ "$name" = raw ] && e2e_shot "$BROWSER" browser-export-status
    [ -f "$work/rocket.tap" ] || fail "$name: no rocket.tap in the dialog's folder: $(ls "$work")"
    cmp "$E2E_TMP/game1.orig.tap" "$work/rocket.tap" || fail "$name: rocket.tap differs from the tape that was imported"
    tzxlist "$work/rocket.tap" | grep -q 'Program: "rocket    "' || fail "$name: tzxlist does not list the program"

    if [ "$name" = raw ]; then
        # Saved again: rocket.tap is there now, and is not replaced unasked.
        # The box's buttons say what they do; Skip (also Escape) keeps it.
        echo kept >"$work/rocket.tap"
        drv press "$BROWSER" "$browser_kSaveSel"
        e2e_save_offered "$BROWSER" rocket
        drv wait-window "Replace?" 15 || fail "$name: no box before replacing rocket.tap"
        got="$(drv get-text "Replace?" 65535)"
        case "$got" in *"rocket.tap already exists. Replace it?") ;; *) fail "$name: the replace box says \"$got\"" ;; esac
        for b in "6:Replace" "7:Replace all" "2:Skip"; do
            got="$(drv get-text "Replace?" "${b%%:*}")"
            [ "$got" = "${b#*:}" ] || fail "$name: replace box button ${b%%:*} reads \"$got\""
        done
        drv press "Replace?" 2
        drv wait-gone "Replace?" 10 || fail "$name: the replace box did not close"
        for i in $(seq 50); do
            saved="$(drv get-text "$BROWSER" "$browser_kStatusLine")"
            case "$saved" in "0 TAP, 0 Z80/bin file saved, 1 not replaced. Folder: "*) break ;; esac
            sleep 0.2
        done
        case "$saved" in "0 TAP, 0 Z80/bin file saved, 1 not replaced. Folder: "*) ;; *) fail "$name: status after Skip reads \"$saved\"" ;; esac
        [ "$(cat "$work/rocket.tap")" = kept ] || fail "$name: Skip replaced rocket.tap"
        drv press "$BROWSER" "$browser_kSaveSel"
        e2e_save_offered "$BROWSER" rocket
        drv wait-window "Replace?" 15 || fail "$name: no box the second time"
        drv press "Replace?" 6
        drv wait-gone "Replace?" 10 || fail "$name: the replace box did not close after Replace"
        for i in $(seq 50); do cmp -s "$E2E_TMP/game1.orig.tap" "$work/rocket.tap" && break; sleep 0.2; done
        cmp -s "$E2E_TMP/game1.orig.tap" "$work/rocket.tap" || fail "$name: Replace did not replace rocket.tap"

        # TZX picked in the save dialog: rocket.tzx, which tzxlist reads as
        # the text block and the two blocks of the TAP, and tapeconv turns
        # back into that TAP.
        drv press "$BROWSER" "$browser_kSaveSel"
        e2e_save_offered "$BROWSER" rocket 1
        e2e_wait_text "$BROWSER" "$browser_kStatusLine" "1 TZX, 0 Z80/bin file saved. Folder: $(e2e_winpath "$work")" ||
            fail "$name: status after saving a TZX reads \"$(drv get-text "$BROWSER" "$browser_kStatusLine")\""
        [ -f "$work/rocket.tzx" ] || fail "$name: no rocket.tzx: $(ls "$work")"
        tzxlist "$work/rocket.tzx" >"$E2E_TMP/tzxlist" 2>&1 || fail "$name: tzxlist cannot read rocket.tzx"
        [ "$(grep -c 'Block type 0x10' "$E2E_TMP/tzxlist")" = 2 ] || fail "$name: rocket.tzx lists $(grep 'Block type' "$E2E_TMP/tzxlist")"
        grep -q "Comment: zxft: $(basename "$volume"), zonari R$" "$E2E_TMP/tzxlist" ||
            fail "$name: rocket.tzx has no text block naming the volume: $(grep -A1 0x30 "$E2E_TMP/tzxlist")"
        tapeconv "$work/rocket.tzx" "$E2E_TMP/back.tap" >/dev/null 2>&1 || fail "$name: tapeconv cannot read rocket.tzx"
        cmp "$E2E_TMP/game1.orig.tap" "$E2E_TMP/back.tap" || fail "$name: rocket.tzx is not the tape that was imported"
        rm -f "$work/rocket.tzx"
    fi

    # Erased: the last (only) file of zonari R.
    drv press "$BROWSER" "$browser_kEraseSel"
    e2e_wait_text "$BROWSER" "$browser_kStatusLine" "1 files erased." || fail "$name: status after Erase sel."
    [ "$(drv list-count "$BROWSER" "$browser_kCatalogueList")" = 0 ] || fail "$name: the catalogue of R is not empty after the erase"
    e2e_wait_text "$BROWSER" "$browser_kUsageLine" "Used: 0 KB, Free: $free KB" || fail "$name: usage line after the erase"
    "$E2E_ZXFT" ls "$volume" R --format "$format" --chs 40/8/32 >"$E2E_TMP/ls-r" 2>&1 || { cat "$E2E_TMP/ls-r"; fail "$name: zxft ls R"; }
    grep -q rocket "$E2E_TMP/ls-r" && { cat "$E2E_TMP/ls-r"; fail "$name: rocket is still in zonari R"; }

    if [ "$name" = raw ]; then
        # A plain file picked twice: the second is refused in a box owned by
        # the browser, captioned with the file's 15-character name.
        drv press "$BROWSER" "$browser_kImport"
        e2e_file_dialog Open "$BROWSER" '"jumper.bin" "jumper.bin"'
        e2e_file_dialog_done Open
        e2e_box "$BROWSER" "jumper         " "Name already exists!" 1
        e2e_wait_text "$BROWSER" "$browser_kStatusLine" "jumper         " || fail "$name: status line after the refusal"
        [ "$(drv list-items "$BROWSER" "$browser_kSelectedList")" = "jumper         " ] || fail "$name: list 103 after the refusal"

        # The TZX: its program goes into zonari R as the TAP's did; the
        # direct recording is told in a box captioned with the file's name.
        drv press "$BROWSER" "$browser_kImport"
        e2e_file_dialog Open "$BROWSER" game1.tzx
        e2e_file_dialog_done Open
        e2e_box "$BROWSER" game1.tzx "block 2: direct recording, not stored" "$IDOK"
        for i in $(seq 25); do [ "$(drv list-count "$BROWSER" "$browser_kCatalogueList")" = 1 ] && break; sleep 0.2; done
        [ "$(drv list-items "$BROWSER" "$browser_kSelectedList")" = "rocket         " ] || fail "$name: list 103 after the TZX"
        items="$(drv list-items "$BROWSER" "$browser_kCatalogueList")"
        [ "$items" = "rocket           B 32768,27" ] || fail "$name: list 102 after the TZX reads \"$items\""
        [ "$(drv get-text "$BROWSER" "$browser_kStatusLine")" = game1.tzx ] || fail "$name: status line after the TZX"
    fi

    drv press "$BROWSER" "$browser_kExit"
    drv wait-gone "$BROWSER" 10 || fail "$name: Exit did not close the browser"
    e2e_wait_text "$MAIN" "$mainwin_kCylinders" 40 || fail "$name: cylinders after the browser"
    [ "$(drv get-text "$MAIN" "$mainwin_kSectorCount")" = 10240 ] || fail "$name: sector count after the browser"
    rows=$((rows + 1))
done <<TABLE
raw volume.raw $mainwin_kRadioRaw 256 254 raw Zonari_DoS_CF_or_16-bit
8-bit volume.hdf $mainwin_kRadioHdf 128 127 hdf256 Zonari_DoS_8-bit
v1.1 volume11.hdf $mainwin_kRadioRaw 256 254 hdf Zonari_DoS_CF_or_16-bit
TABLE
[ "$rows" = 3 ] || fail "only $rows of the 3 volumes were browsed"
cmp -s -n 534 "$work/volume11.hdf" "$E2E_TMP/header11" || fail "the version 1.1 header was written over"

# open_raw FILE MEDIUM: FILE opened with RAW on, its medium line MEDIUM.
open_raw() {
    drv click "$MAIN" "$mainwin_kRadioRaw"
    drv press "$MAIN" "$mainwin_kOpenImage"
    e2e_file_dialog Open "$MAIN" "$(e2e_winpath "$1")"
    e2e_file_dialog_done Open
    e2e_wait_text "$MAIN" "$mainwin_kMediumLine" "$2" || fail "$1: the medium line does not read \"$2\""
}

# A read-only image (zonari R holds the program the TZX brought): listed
# and exported, while an import and an erase are refused in a box that says
# why, before any file is asked for; the image stays as it was.
ro="$work/readonly.raw"
cp "$work/volume.raw" "$ro"
chmod 444 "$ro"
# Root writes a file whatever its mode: the immutable flag stops it too, and
# is taken off again on every way out, so that the folder can be removed.
if [ "$(id -u)" = 0 ]; then
    chattr +i "$ro" 2>/dev/null || { echo "SKIP: no immutable flag for the read-only image here"; exit 77; }
    trap 'chattr -i "$ro" 2>/dev/null; e2e_cleanup' EXIT
fi
md5sum <"$ro" >"$E2E_TMP/readonly.md5"
open_raw "$ro" "Zonari DoS CF or 16-bit"
drv press "$MAIN" "$mainwin_kFileTransfer"
drv wait-window "$BROWSER" 15 || fail "read-only: the browser did not open"
e2e_wait_text "$BROWSER" "$browser_kStatusLine" "Opened read-only: files can only be exported." ||
    fail "read-only: status line reads \"$(drv get-text "$BROWSER" "$browser_kStatusLine")\""
drv select "$BROWSER" "$browser_kZonariList" 17
for i in $(seq 25); do [ "$(drv list-count "$BROWSER" "$browser_kCatalogueList")" = 1 ] && break; sleep 0.2; done
drv select "$BROWSER" "$browser_kCatalogueList" 0
for i in $(seq 25); do [ "$(drv list-count "$BROWSER" "$browser_kSelectedList")" = 1 ] && break; sleep 0.2; done
rm -f "$work/rocket.tap"
drv press "$BROWSER" "$browser_kSaveSel"
e2e_save_offered "$BROWSER" rocket
e2e_wait_text "$BROWSER" "$browser_kStatusLine" "1 TAP, 0 Z80/bin file saved. Folder: $(e2e_winpath "$work")" ||
    fail "read-only: status after Save sel. reads \"$(drv get-text "$BROWSER" "$browser_kStatusLine")\""
cmp "$E2E_TMP/game1.orig.tap" "$work/rocket.tap" || fail "read-only: the exported rocket.tap differs from the tape"
refusal="$(e2e_winpath "$ro") is read-only: its files can be exported, but none can be imported or erased."
drv press "$BROWSER" "$browser_kImport"
e2e_box "$BROWSER" Read-only "$refusal" "$IDOK" readonly-import-box
drv window-exists Open && fail "read-only: the import asked for files"
drv select "$BROWSER" "$browser_kCatalogueList" 0
drv press "$BROWSER" "$browser_kEraseSel"
e2e_box "$BROWSER" Read-only "$refusal" "$IDOK"
[ "$(drv list-count "$BROWSER" "$browser_kCatalogueList")" = 1 ] || fail "read-only: zonari R lost its file"
drv press "$BROWSER" "$browser_kExit"
drv wait-gone "$BROWSER" 10 || fail "read-only: Exit did not close the browser"
md5sum <"$ro" | cmp -s - "$E2E_TMP/readonly.md5" || fail "read-only: the image changed"
[ "$(id -u)" = 0 ] && chattr -i "$ro"

# A PC disk (a master boot record and nothing else): File transfer says
# it is no volume and opens no browser; the image stays as it was.
pc="$work/pcdisk.raw"
truncate -s $((40 * 8 * 32 * 512)) "$pc"
printf '\x80' | dd of="$pc" bs=1 seek=446 conv=notrunc status=none
printf '\x55\xaa' | dd of="$pc" bs=1 seek=510 conv=notrunc status=none
md5sum <"$pc" >"$E2E_TMP/pcdisk.md5"
open_raw "$pc" "DOS mbr"
drv press "$MAIN" "$mainwin_kFileTransfer"
drv wait-window "Zonari DoS" 15 || fail "PC disk: no box"
got="$(drv get-text "Zonari DoS" 65535)"
want="This is not a Zonari DoS volume (found: a PC disk (DOS master boot record)). Use Init to make one."
[ "$got" = "$want" ] || fail "PC disk: the box says \"$got\", not \"$want\""
drv move "Zonari DoS" 0 0
e2e_shot "Zonari DoS" not-a-volume-box
drv press "Zonari DoS" "$IDOK"
drv wait-gone "Zonari DoS" 10 || fail "PC disk: the box did not close"
drv wait-gone "$BROWSER" 10 || fail "PC disk: the browser stayed open"
md5sum <"$pc" | cmp -s - "$E2E_TMP/pcdisk.md5" || fail "PC disk: the image changed"
e2e_escape_ends
echo "PASS: browser (import of two TAP files and a TZX, export, erase on a 512-byte, an 8-bit and a version 1.1 volume; a read-only image exported; a PC disk refused)"
