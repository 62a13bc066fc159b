# Helpers for the export/import interop scripts (sourced, not run), over
# the shared checks; here the first failure ends the script.
source "$(dirname "${BASH_SOURCE[0]}")/check_helpers.sh"

# files_interop_start: works in a fresh folder removed at the end; fail ends
# the script; vol runs zxft on the make_volume geometry ($ZXFT is the binary).
files_interop_start() {
    in_workdir
}
fail() { echo "FAIL: $*"; exit 1; }
vol() { "$ZXFT" "$@" --format raw --chs "$VOL_CHS"; }

# zonari_sector Z: first sector of zonari index Z in a make_volume image.
zonari_sector() { echo $(( (1 + $1 * 8) * 64 )); }

# make_volume FILE: a RAW 512-byte volume, geometry C/1/64 ($VOL_CHS), all 36
# zonaris of 8 cylinders (512 sectors, 4 of them catalogue) from cylinder 1.
VOL_CYLS=$((1 + 36 * 8))
VOL_CHS="$VOL_CYLS/1/64"
make_volume() {
    local f=$1 letters=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 i cyl
    head -c $((VOL_CYLS * 64 * 512)) /dev/zero > "$f"
    for i in $(seq 0 35); do
        cyl=$((1 + i * 8))
        put "$f" $((i * 12)) "${letters:$i:1}$(le16 $cyl)\\x04$(le16 512)"
        put "$f" $((cyl * 64 * 512)) "$(le16 4)$(le16 512)\\x04${letters:$i:1}$(le16 $cyl)"
    done
}

# make_tool_tapes [FOLDER]: prog.tap, a BASIC program of zmakebas, and
# rocket.tap, code of pasmo with bytes an RLE would take for its marker, in
# FOLDER (the current folder when none).
make_tool_tapes() {
    local folder=${1:-.}
    printf '10 PRINT "HELLO"\n20 GO TO 10\n' > prog.bas
    zmakebas -a 10 -n prog -o "$folder/prog.tap" prog.bas || fail "zmakebas"
    printf 'org 32768\nld a,2\nret\ndefb 1,2,3,0xed,0xed\n' > rocket.asm
    # pasmo names the header after the output path: it is given bare.
    (cd "$folder" && pasmo --tap "$OLDPWD/rocket.asm" rocket.tap) || fail "pasmo"
}

# make_sna FILE CODE.BIN: a 48K SNA with known registers, CODE.BIN at 32768,
# a pattern in the screen, SP 0xFF00 and the PC 0x8000 on the stack.
make_sna() {
    local f=$1 code=$2
    # I HL' DE' BC' F' A' HL DE BC IY IX IFF R F A SP IM border
    printf '\x3f\x22\x11\x44\x33\x66\x55\x77\x88\xaa\x99\xcc\xbb\xee\xdd\x3a\x5c\x34\x12\x04\x55\x42\x24\x00\xff\x01\x02' > "$f"
    head -c 49152 /dev/zero >> "$f"
    put "$f" 27 'ZXFT\xed\xed\x01\x02\xed\x00\x80\x81\x82\x83'
    dd if="$code" of="$f" bs=1 seek=$((27 + 32768 - 16384)) conv=notrunc status=none
    put "$f" $((27 + 0xFF00 - 16384)) '\x00\x80'
    # Pages that end in a lone 0xED: writers store that byte alone at the
    # end of the page's block, also of the file's last block.
    put "$f" $((27 + 0x7FFF - 16384)) '\xed'
    put "$f" $((27 + 0xFFFF - 16384)) '\xed'
}

# make_z80v1 FILE CODE.BIN: an uncompressed version 1 Z80 file, PC 0x8000, SP 0xFF00.
make_z80v1() {
    local f=$1 code=$2
    # A F BC HL PC SP I R flags DE BC' DE' HL' A' F' IY IX IFF1 IFF2 IM
    printf '\x24\x42\xee\xdd\xaa\x99\x00\x80\x00\xff\x3f\x55\x04\xcc\xbb\x66\x55\x44\x33\x22\x11\x88\x77\x3a\x5c\x34\x12\x01\x01\x01' > "$f"
    head -c 49152 /dev/zero >> "$f"
    dd if="$code" of="$f" bs=1 seek=$((30 + 32768 - 16384)) conv=notrunc status=none
}
