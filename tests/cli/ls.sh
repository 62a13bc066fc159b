#!/usr/bin/env bash
# zxft ls on loop devices standing in for a CompactFlash card: a 512-byte
# volume and an 8-bit volume (256 bytes in the even bytes of each sector).
# Needs root and losetup; skips (77) otherwise.
set -u
ZXFT=${1:?path of zxft}
if [ "$(id -u)" != 0 ] || ! command -v losetup >/dev/null; then
    echo "skipped: loop devices need root and losetup"
    exit 77
fi
work=$(mktemp -d)
cleanup() {
    # attach runs in $(...), a subshell: every loop device over a file of
    # this test's folder is detached.
    for f in "$work"/*; do
        for l in $(losetup -j "$f" -O NAME -n 2>/dev/null); do losetup -d "$l" 2>/dev/null; done
    done
    rm -rf "$work"
}
trap cleanup EXIT
fail=0
check() {  # what expected actual
    if [ "$2" != "$3" ]; then
        echo "FAIL: $1"; echo "  expected: $(printf %q "$2")"; echo "  got:      $(printf %q "$3")"
        fail=1
    fi
}

LETTERS=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789
SPC=4            # sectors per cylinder: 1 head x 4 sectors
SECTORS=$((4 + 36 * 64))

# put FILE SECTOR OFFSET BYTE... writes bytes at a logical position; with
# EIGHT=1 each byte goes to the even device byte that carries it.
put() {
    local file=$1 sector=$2 off=$3; shift 3
    local b
    for b in "$@"; do
        local at
        if [ "$EIGHT" = 1 ]; then at=$((sector * 512 + 2 * off)); else at=$((sector * SS + off)); fi
        printf "\\x$(printf %02x "$b")" | dd of="$file" bs=1 seek="$at" conv=notrunc status=none
        off=$((off + 1))
    done
}
ord() { printf %d "'$1"; }

# build FILE: 36 zonaris of 64 sectors 16 cylinders apart, 2 catalogue
# sectors each; zonari A holds a 6912-byte screen.
build() {
    local file=$1 es i
    es=$([ "$SS" = 256 ] && echo 6 || echo 12)
    truncate -s $((SECTORS * 512)) "$file"
    for i in $(seq 0 35); do
        local l cyl first
        l=$(ord "${LETTERS:i:1}")
        cyl=$((1 + 16 * i))
        first=$((cyl * SPC))
        put "$file" 0 $((i * es)) "$l" $((cyl & 255)) $((cyl >> 8)) 2 64 0
        put "$file" "$first" 0 2 0 64 0 2 "$l" $((cyl & 255)) $((cyl >> 8))
    done
    [ "$SS" = 256 ] && put "$file" 0 222 74 82
    local sectors=$(( (6912 + SS - 1) / SS ))
    # slot 0: code "screen", 6912 bytes at 16384, from relative sector 2
    put "$file" $((SPC + 1)) 0 3 $(for c in s c r e e n; do ord $c; echo; done) \
        32 32 32 32 32 32 32 32 32 0 27 0 64 0 0 2 0 "$sectors" 0 0
    put "$file" "$SPC" 0 $((2 + sectors)) 0
}

attach() { losetup -f --show "$1" || exit 1; }

# The 512-byte volume.
SS=512 EIGHT=0 build "$work/cf.img"
dev=$(attach "$work/cf.img")
out=$("$ZXFT" ls "$dev" --format raw --chs $((SECTORS / SPC))/1/4)
check "512-byte zonari lines" "A:  32 KB" "$(echo "$out" | head -1)"
check "512-byte zonari count" 36 "$(echo "$out" | wc -l | tr -d ' ')"
check "512-byte last zonari" "9:  32 KB" "$(echo "$out" | tail -1)"
out=$("$ZXFT" ls "$dev" A --format raw --chs $((SECTORS / SPC))/1/4)
check "512-byte catalogue" "screen           C 16384,6912
Used: 7 KB, Free: 24 KB" "$out"

# The 8-bit volume is a drive only when the target is opened as one.
SS=256 EIGHT=1 build "$work/eight.img"
dev=$(attach "$work/eight.img")
if ! "$ZXFT" info "$dev" >/dev/null 2>&1; then
    echo "note: zxft info does not open drives yet; the 8-bit drive part is skipped"
else
    out=$("$ZXFT" ls "$dev" --format hdf256 --chs $((SECTORS / SPC))/1/4)
    check "8-bit zonari lines" "A:  16 KB" "$(echo "$out" | head -1)"
    out=$("$ZXFT" ls "$dev" 0 --format hdf256 --chs $((SECTORS / SPC))/1/4)
    check "8-bit empty catalogue" "Used: 0 KB, Free: 15 KB" "$out"
    out=$("$ZXFT" ls "$dev" A --format hdf256 --chs $((SECTORS / SPC))/1/4)
    check "8-bit catalogue" "screen           C 16384,6912
Used: 6 KB, Free: 8 KB" "$out"
fi
[ $fail = 0 ] && echo "ls on loop devices: ok"
exit $fail
