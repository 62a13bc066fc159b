#!/usr/bin/env bash
# "Save sel." with catalogue names Windows cannot create: ? * " < > | : \,
# a control byte, the device names CON and LPT1. The desktop program saves
# them, as plain files and as one TAP, under the names and with the bytes
# that zxft export gives on this host for the same volume. A file that
# cannot be created (a folder stands where it would go) is named in a box
# owned by the browser, with the system's cause; the file saved before it
# stays, the browser ends as with Exit and opens again on the same volume.
#   tests/e2e/export_names.sh WINDOWS_BUILD_FOLDER NATIVE_ZXFT
set -uo pipefail
. "$(dirname "$0")/helpers/lib.sh" "${1:-}" "${2:-}"
e2e_need_zxft
need python3

work="$E2E_TMP/files"
gui="$work/gui"       # the volume's folder, where the desktop program saves
mkdir -p "$gui"
volume="$gui/names.raw"
vol=(--format raw --chs 80/8/32)

# One code file a zonari, in the zonaris' order, each with bytes of its
# own. The TAP saved of them all is this tape again, but for the control
# byte, which the import stores as '?' (stored.tap).
python3 - "$work" <<'PY'
import struct, sys
work = sys.argv[1]
names = [b"a?b", b"CON", b"lpt1.x", b'q"<>|\\', b"t\x07ab", b"x:y*"]
def block(flag, body):
    s = flag
    for b in body: s ^= b
    d = bytes([flag]) + body + bytes([s])
    return struct.pack("<H", len(d)) + d
tape, stored = b"", b""
for i, name in enumerate(names):
    data = bytes([0x41 + i]) * (5 + i)
    def file(name):
        head = bytes([3]) + name.ljust(10) + struct.pack("<HHH", len(data), 32768, 0)
        return block(0, head) + block(0xFF, data)
    tape += file(name)
    stored += file(name.replace(b"\x07", b"?"))
    open(f"{work}/data{i}", "wb").write(data)
open(f"{work}/names.tap", "wb").write(tape)
open(f"{work}/stored.tap", "wb").write(stored)
PY
[ -s "$work/names.tap" ] || fail "the tape of awkward names was not made"
truncate -s $((80 * 8 * 32 * 512)) "$volume"
"$E2E_ZXFT" init "$volume" "${vol[@]}" --yes >"$E2E_TMP/zxft.log" 2>&1 &&
    "$E2E_ZXFT" import "$volume" "$work/names.tap" "${vol[@]}" >"$E2E_TMP/zxft.log" 2>&1 ||
    { cat "$E2E_TMP/zxft.log"; fail "zxft could not make the volume"; }
# The names in a folder, in byte order whatever the locale.
names() { (cd "$1" && LC_ALL=C ls); }
picks="A:0 C:0 L:0 Q:0 T:0 X:0"
mkdir -p "$work/native-bin" "$work/native-tap"
# shellcheck disable=SC2086
"$E2E_ZXFT" export "$volume" $picks "${vol[@]}" --bin -C "$work/native-bin" >"$E2E_TMP/zxft.log" 2>&1 &&
    "$E2E_ZXFT" export "$volume" $picks "${vol[@]}" -C "$work/native-tap" >>"$E2E_TMP/zxft.log" 2>&1 ||
    { cat "$E2E_TMP/zxft.log"; fail "zxft export of the volume"; }
# The command line's names, checked here once: every one can be made on
# Windows, and the bytes are the files' own.
printf '%s\n' _CON.bin _lpt1.x.bin a_b.bin q_____.bin t_ab.bin x_y_.bin | diff - <(names "$work/native-bin") ||
    fail "zxft export --bin gave other names"
[ "$(ls "$work/native-tap")" = a_b.tap ] || fail "zxft export gave the TAP as $(ls "$work/native-tap")"
cmp "$work/stored.tap" "$work/native-tap/a_b.tap" || fail "zxft export: a_b.tap is not the tape imported"
i=0
for f in a_b _CON _lpt1.x q_____ t_ab x_y_; do
    cmp "$work/data$i" "$work/native-bin/$f.bin" || fail "zxft export: $f.bin"
    i=$((i + 1))
done

e2e_start
drv wait-window "$MAIN" 60 || fail "no window \"$MAIN\" after 60 s"
drv click "$MAIN" "$mainwin_kRadioRaw"
# The user goes to the volume's folder in the dialog, and the process's
# current folder, where "Save sel." saves, follows.
drv press "$MAIN" "$mainwin_kOpenImage"
e2e_file_dialog_folder Open "$MAIN" "$gui"
e2e_file_dialog Open "$MAIN" names.raw
e2e_file_dialog_done Open
e2e_wait_text "$MAIN" "$mainwin_kMediumLine" "Zonari DoS CF or 16-bit" || fail "the volume was not recognised"

open_browser() {
    drv press "$MAIN" "$mainwin_kFileTransfer"
    drv wait-window "$BROWSER" 15 || fail "$1: no dialog \"$BROWSER\""
    for i in $(seq 25); do [ "$(drv list-count "$BROWSER" "$browser_kZonariList")" = 36 ] && break; sleep 0.2; done
    [ "$(drv list-count "$BROWSER" "$browser_kZonariList")" = 36 ] || fail "$1: the zonari list is not filled"
}

# pick LETTER...: the file of each zonari named, added to the selection.
# The file is picked once its zonari's catalogue is listed (its name begins
# with the zonari's letter), not the list of the zonari before.
pick() {
    local letter index n first
    for letter in "$@"; do
        index=$(($(printf '%d' "'$letter") - 65))
        n="$(drv list-count "$BROWSER" "$browser_kSelectedList")"
        drv select "$BROWSER" "$browser_kZonariList" "$index"
        for i in $(seq 25); do
            first="$(drv list-items "$BROWSER" "$browser_kCatalogueList")"
            [ "${first:0:1}" = "$letter" ] || [ "${first:0:1}" = "${letter,}" ] && break
            sleep 0.2
        done
        [ "$(drv list-count "$BROWSER" "$browser_kCatalogueList")" = 1 ] || fail "zonari $letter does not list its file"
        drv select "$BROWSER" "$browser_kCatalogueList" 0
        for i in $(seq 25); do
            [ "$(drv list-count "$BROWSER" "$browser_kSelectedList")" != "$n" ] && break
            sleep 0.2
        done
        [ "$(drv list-count "$BROWSER" "$browser_kSelectedList")" != "$n" ] || fail "the file of zonari $letter was not picked"
    done
}

# save STATUS_START [OFFERED]: Save sel. (the save dialog offering the tape
# image's name OFFERED taken as it is), then the status line begins with
# STATUS_START and names the volume's folder.
save() {
    local got="" i
    drv press "$BROWSER" "$browser_kSaveSel"
    [ -n "${2:-}" ] && e2e_save_offered "$BROWSER" "$2"
    for i in $(seq 50); do
        got="$(drv get-text "$BROWSER" "$browser_kStatusLine")"
        case "$got" in "$1 Folder: "*"$(basename "$gui")") return 0 ;; esac
        drv window-exists Error && fail "Save sel. was refused: $(drv get-text Error 65535)"
        sleep 0.2
    done
    fail "status after Save sel. reads \"$got\", not \"$1 Folder: ...$(basename "$gui")\""
}

# gui_files: what the desktop program saved, the volume left out.
gui_files() { names "$gui" | grep -vx names.raw; }

open_browser "plain files"
[ "$(drv is-checked "$BROWSER" "$browser_kSaveBin")" = 0 ] || fail "\"Save bin\" is on at the start"
drv click "$BROWSER" "$browser_kSaveBin"
for i in $(seq 25); do [ "$(drv is-checked "$BROWSER" "$browser_kSaveBin")" = 1 ] && break; sleep 0.2; done
# Not in the catalogue's order: the names do not depend on it.
pick X T Q L C A
save "0 TAP, 6 Z80/bin file saved."
diff <(names "$work/native-bin") <(gui_files) || fail "the desktop program's names differ from zxft export --bin"
for f in $(names "$work/native-bin"); do
    cmp "$work/native-bin/$f" "$gui/$f" || fail "$f differs from zxft export --bin"
done
rm -f "$gui"/*.bin

# The same files as tape: one TAP named after the first tape file.
drv click "$BROWSER" "$browser_kSaveBin"
for i in $(seq 25); do [ "$(drv is-checked "$BROWSER" "$browser_kSaveBin")" = 0 ] && break; sleep 0.2; done
# shellcheck disable=SC2086
pick ${picks//:0/}
save "1 TAP, 0 Z80/bin file saved." a_b
[ "$(gui_files)" = a_b.tap ] || fail "the desktop program saved the tape as $(gui_files | paste -sd' ')"
cmp "$work/native-tap/a_b.tap" "$gui/a_b.tap" || fail "a_b.tap differs from zxft export"

# A folder stands where _CON.bin would go. x_y_.bin is saved first; the
# user lets the "file" _CON.bin be replaced, and it cannot be created.
mkdir "$gui/_CON.bin"
drv click "$BROWSER" "$browser_kSaveBin"
for i in $(seq 25); do [ "$(drv is-checked "$BROWSER" "$browser_kSaveBin")" = 1 ] && break; sleep 0.2; done
pick X C
drv press "$BROWSER" "$browser_kSaveSel"
drv wait-window "Replace?" 15 || fail "no box before replacing _CON.bin"
got="$(drv get-text "Replace?" 65535)"
[ "$got" = "_CON.bin already exists. Replace it?" ] || fail "the replace box says \"$got\""
drv press "Replace?" 6
drv wait-gone "Replace?" 10 || fail "the replace box did not close"
drv wait-window Error 15 || fail "no box telling that _CON.bin cannot be created"
[ "$(drv owner Error)" = "$BROWSER" ] || fail "the box is owned by \"$(drv owner Error)\", not the browser"
got="$(drv get-text Error 65535)"
case "$got" in
    "cannot create _CON.bin: "?*) note "the box says \"$got\"" ;;
    *) fail "the box says \"$got\", not the file's name and a cause" ;;
esac
drv move Error 0 0
e2e_shot Error export-cannot-create
drv press Error "$IDOK"
drv wait-gone Error 10 || fail "the box did not close"
drv wait-gone "$BROWSER" 10 || fail "the browser stayed after the file could not be created"
cmp "$work/data5" "$gui/x_y_.bin" || fail "x_y_.bin, saved before the failure, is not right"
[ -d "$gui/_CON.bin" ] || fail "the folder _CON.bin is gone"
drv window-exists "$MAIN" || fail "the main window is gone after the failure"

# The volume is free again: the browser opens on it and lists its files.
open_browser "after the failure"
drv select "$BROWSER" "$browser_kZonariList" 23
for i in $(seq 25); do [ "$(drv list-count "$BROWSER" "$browser_kCatalogueList")" = 1 ] && break; sleep 0.2; done
[ "$(drv list-count "$BROWSER" "$browser_kCatalogueList")" = 1 ] || fail "zonari X is not listed after the failure"
drv press "$BROWSER" "$browser_kExit"
drv wait-gone "$BROWSER" 10 || fail "Exit did not close the browser"
e2e_escape_ends
echo "PASS: export names (six names Windows cannot create saved as zxft export names them, as files and as a TAP; a file that cannot be created told in a box)"
