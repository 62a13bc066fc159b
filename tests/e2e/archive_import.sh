#!/usr/bin/env bash
# "PC > Zon." takes a .zip through the real open dialog: its members of a
# kind are imported in the archive's order, a member of no kind passed over
# without a word, a member whose CRC fails told in one box, the members
# before it kept; the volume is then byte for byte what the native zxft
# makes of the same zip, and so is the volume zxft.exe makes of it.
#   tests/e2e/archive_import.sh WINDOWS_BUILD_FOLDER NATIVE_ZXFT
set -uo pipefail
. "$(dirname "$0")/helpers/lib.sh" "${1:-}" "${2:-}"
e2e_need_zxft
need zmakebas zip python3

work="$E2E_TMP/files"
mkdir -p "$work"
cd "$work" || fail "no work folder"
truncate -s $((40 * 8 * 32 * 512)) card.raw
"$E2E_ZXFT" init card.raw --format raw --chs 40/8/32 --yes >zxft.log 2>&1 || { cat zxft.log; fail "zxft init"; }
cp card.raw native.raw
printf '10 PRINT "HELLO"\n20 GO TO 10\n' >rocket.bas
mkdir -p games
zmakebas -n rocket -o games/rocket.tap rocket.bas || fail "zmakebas failed"
zmakebas -n zebra -o zebra.tap rocket.bas || fail "zmakebas failed"
head -c 1000 /dev/urandom >jumper.bin
echo notes >notes.doc
zip -q -0 games.zip games/rocket.tap notes.doc jumper.bin zebra.tap || fail "zip failed"
# zebra.tap, the last member, fails its CRC.
python3 - <<'EOF' || fail "could not spoil the zip"
import struct, zipfile
z = 'games.zip'
at = zipfile.ZipFile(z).infolist()[3].header_offset
b = bytearray(open(z, 'rb').read())
n, e = struct.unpack_from('<HH', b, at + 26)
b[at + 30 + n + e + 5] ^= 0xFF
open(z, 'wb').write(b)
EOF
"$E2E_ZXFT" import native.raw games.zip --format raw --chs 40/8/32 >native.log 2>&1
grep -q "ZIP bad CRC" native.log || fail "the native zxft did not tell the bad CRC: $(cat native.log)"

e2e_start
drv wait-window "$MAIN" 60 || fail "no window \"$MAIN\" after 60 s"
drv click "$MAIN" "$mainwin_kRadioRaw"
drv press "$MAIN" "$mainwin_kOpenImage"
e2e_file_dialog Open "$MAIN" "$(e2e_winpath "$work/card.raw")"
e2e_file_dialog_done Open
drv press "$MAIN" "$mainwin_kFileTransfer"
drv wait-window "$BROWSER" 15 || fail "no dialog \"$BROWSER\""
drv press "$BROWSER" "$browser_kImport"
e2e_file_dialog Open "$BROWSER" "$(e2e_winpath "$work/games.zip")"
e2e_file_dialog_done Open
e2e_box "$BROWSER" Problem "File load error!" "$IDOK" archive-bad-crc-box
for i in $(seq 25); do [ "$(drv list-count "$BROWSER" "$browser_kSelectedList")" = 2 ] && break; sleep 0.2; done
drv list-items "$BROWSER" "$browser_kSelectedList" >copied
printf '%s\n' "rocket         " "jumper         " | diff - copied >/dev/null ||
    fail "list 103 after the import: $(paste -sd'|' copied)"
drv press "$BROWSER" "$browser_kExit"
drv wait-gone "$BROWSER" 10 || fail "Exit did not close the browser"
cmp -s card.raw native.raw || fail "the desktop's volume differs from the native zxft's"
e2e_escape_ends

# zxft.exe reads the same zip as the native zxft: the same lines, the same
# volume, and a tar.gz of the same files too.
truncate -s $((40 * 8 * 32 * 512)) console.raw
"$E2E_ZXFT" init console.raw --format raw --chs 40/8/32 --yes >zxft.log 2>&1 || fail "zxft init"
cp console.raw console-tgz.raw
cp console.raw native-tgz.raw
wzxft import console.raw games.zip --format raw --chs 40/8/32 >console.log 2>&1
tr -d '\r' <console.log | grep -v '^[0-9a-f]\{4\}:\|^wine' >console.lines
diff console.lines native.log >/dev/null || fail "zxft.exe's lines differ: $(paste -sd'|' console.lines) against $(paste -sd'|' native.log)"
cmp -s console.raw native.raw || fail "zxft.exe's volume differs from the native zxft's"
tar czf games.tgz games/rocket.tap jumper.bin zebra.tap notes.doc
wzxft import console-tgz.raw games.tgz --format raw --chs 40/8/32 >/dev/null 2>&1
"$E2E_ZXFT" import native-tgz.raw games.tgz --format raw --chs 40/8/32 >/dev/null 2>&1
cmp -s console-tgz.raw native-tgz.raw || fail "zxft.exe's volume from the tar.gz differs from the native zxft's"
echo "PASS: archive_import (a zip's members through the open dialog, a bad CRC in a box, the volume as the command line makes it)"
