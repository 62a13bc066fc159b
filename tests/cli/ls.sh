#!/usr/bin/env bash
# zxft ls on loop devices standing in for a CompactFlash card: a 512-byte
# volume and an 8-bit volume (256 bytes in the even bytes of each sector).
# Needs root on Linux; skips (77) otherwise.
set -u
source "$(dirname "$(realpath "$0")")/../support/check_helpers.sh"
ZXFT=$(realpath "${1:?path of zxft}")
need_loop_devices
in_loop_workdir
work=$T

LETTERS=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789
SPC=4            # sectors per cylinder: 1 head x 4 sectors
SECTORS=$((4 + 36 * 64))

# poke FILE SECTOR OFFSET BYTE... writes bytes at a logical position; with
# EIGHT=1 each byte goes to the even device byte that carries it.
poke() {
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
        poke "$file" 0 $((i * es)) "$l" $((cyl & 255)) $((cyl >> 8)) 2 64 0
        poke "$file" "$first" 0 2 0 64 0 2 "$l" $((cyl & 255)) $((cyl >> 8))
    done
    [ "$SS" = 256 ] && poke "$file" 0 222 74 82
    local sectors=$(( (6912 + SS - 1) / SS ))
    # slot 0: code "screen", 6912 bytes at 16384, from relative sector 2
    poke "$file" $((SPC + 1)) 0 3 $(for c in s c r e e n; do ord $c; echo; done) \
        32 32 32 32 32 32 32 32 32 0 27 0 64 0 0 2 0 "$sectors" 0 0
    poke "$file" "$SPC" 0 $((2 + sectors)) 0
}


# The 512-byte volume.
SS=512 EIGHT=0 build "$work/cf.img"
dev=$(attach "$work/cf.img") || { echo "FAIL: no loop device could be attached"; exit 1; }
run "512-byte zonaris" 0 "$ZXFT" ls "$dev" --format raw --chs $((SECTORS / SPC))/1/4
expect_eq "$(head -1 out)" "A:  32 KB" "512-byte zonari lines"
expect_eq "$(wc -l <out | tr -d ' ')" 37 "512-byte zonari count"
expect_eq "$(sed -n 36p out)" "9:  32 KB" "512-byte last zonari"
expect_eq "$(tail -1 out)" "Used by the volume: 45 KB of 1181 KB" "512-byte volume's use"
run "512-byte catalogue" 0 "$ZXFT" ls "$dev" A --format raw --chs $((SECTORS / SPC))/1/4
expect_out "512-byte catalogue" "screen           C 16384,6912
Used: 7 KB, Free: 24 KB"

# The 8-bit volume is a drive only when the target is opened as one.
SS=256 EIGHT=1 build "$work/eight.img"
dev=$(attach "$work/eight.img") || { echo "FAIL: no loop device could be attached"; exit 1; }
run "8-bit drive info" 0 "$ZXFT" info "$dev"
expect_eq "$(grep '^Source:' out)" "Source: Drive $dev selected" "8-bit volume opened as a drive"
run "8-bit zonaris" 0 "$ZXFT" ls "$dev" --format hdf256 --chs $((SECTORS / SPC))/1/4
expect_eq "$(head -1 out)" "A:  16 KB" "8-bit zonari lines"
run "8-bit empty catalogue" 0 "$ZXFT" ls "$dev" 0 --format hdf256 --chs $((SECTORS / SPC))/1/4
expect_out "8-bit empty catalogue" "Used: 0 KB, Free: 15 KB"
run "8-bit catalogue" 0 "$ZXFT" ls "$dev" A --format hdf256 --chs $((SECTORS / SPC))/1/4
expect_out "8-bit catalogue" "screen           C 16384,6912
Used: 6 KB, Free: 8 KB"
checks_done "ls on loop devices"
