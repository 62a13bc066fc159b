# An SNA and the Z80 files snapconv makes of it import (the uncompressed one,
# longer than 49,200 bytes, too); exported .z80 files read by snapdump show
# the same registers (R and the interrupt mode aside) and the same RAM
# outside the stack frame. Snapshots of a 128K are refused, nothing written.
set -u
ZXFT=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/files_interop_helpers.sh"
need snapconv snapdump pasmo od dd cmp
files_interop_start

make_volume vol.img
printf 'org 32768\nld a,2\nout (254),a\njr 32768\ndefb 0xed,0xed,0xed,0,0xed\n' > code.asm
pasmo code.asm code.bin || fail "pasmo"
make_sna game.sna code.bin
snapconv game.sna dflt.z80 2>/dev/null || fail "snapconv"
snapconv -c game.sna comp.z80 2>/dev/null || fail "snapconv -c"
snapconv -n game.sna nocomp.z80 2>/dev/null || fail "snapconv -n"
make_z80v1 v1.z80 code.bin

[ "$(stat -c %s nocomp.z80)" -gt 49200 ] || fail "snapconv -n made a short file"
out=$(vol import vol.img game.sna dflt.z80 comp.z80 v1.z80 nocomp.z80) || fail "import exit $?"
[ "$out" = "$(printf 'game.sna: snapshot game -> G:game\ndflt.z80: snapshot dflt -> D:dflt\ncomp.z80: snapshot comp -> C:comp\nv1.z80: snapshot v1 -> V:v1\nnocomp.z80: snapshot nocomp -> N:nocomp')" ] ||
    fail "import printed: $out"

# A 128K SNA (the 48K layout, PC, port 0x7FFD, TR-DOS flag, five more
# banks) and the Z80 snapconv makes of it: refused, the volume unchanged.
cp game.sna big.sna
printf '\x00\x80\x10\x00' >> big.sna
head -c $((5 * 16384)) /dev/zero >> big.sna
[ "$(stat -c %s big.sna)" = 131103 ] || fail "128K SNA size"
snapconv big.sna big.z80 2>/dev/null || fail "snapconv of the 128K SNA"
cp vol.img before.img
vol import vol.img big.sna big.z80 2>err >/dev/null && fail "a 128K snapshot was taken"
[ "$(grep -cE '^zxft import: big\.(sna|z80) was not imported \(Not a 48K snapshot: Only 48K snapshots can be stored!\)$' err)" = 2 ] ||
    fail "128K refusals: $(cat err)"
cmp -s vol.img before.img || fail "a refused 128K snapshot changed the volume"

# Registers as snapdump shows them, without R and IM.
regs() { snapdump "$1" | sed -n '/^REGISTERS/,/^halted/p' | grep -Ev '^(R|IM):'; }
# The 48K as one file, from snapdump's page dumps (pages 5, 2, 0).
ram() {
    local d
    d=$(mktemp -d -p .)
    (cd "$d" && snapdump -m "../$1" >/dev/null) || return 1
    cat "$d"/*_ram_page_5.bin "$d"/*_ram_page_2.bin "$d"/*_ram_page_0.bin
}
# Bytes that differ between two RAM images, outside ZX addresses [lo, hi).
outside_frame() {
    cmp -l "$1" "$2" | awk -v lo="$3" -v hi="$4" '{a = $1 - 1 + 16384; if (a < lo || a >= hi) n++} END {print n + 0}'
}

mkdir out
[ "$(vol export vol.img G:0 D:0 C:0 V:0 N:0 -C out)" = "0 TAP, 5 Z80/bin file saved. Folder: $(pwd -P)/out" ] ||
    fail "export status"
ram game.sna > game.ram || fail "snapdump -m game.sna"
for z in game dflt comp nocomp; do
    [ "$(regs out/$z.z80)" = "$(regs game.sna)" ] || {
        diff <(regs game.sna) <(regs out/$z.z80)
        fail "registers of $z"
    }
    ram out/$z.z80 > $z.ram || fail "snapdump -m $z"
    # SP 0xFF00 of the SNA: the block and the word below it take 0xFEE8 to 0xFEFF.
    [ "$(outside_frame game.ram $z.ram $((0xFEE8)) $((0xFF00)))" = 0 ] || fail "RAM of $z"
done
[ "$(regs out/v1.z80)" = "$(regs v1.z80)" ] || fail "registers of v1"
ram v1.z80 > v1.ram && ram out/v1.z80 > v1x.ram || fail "snapdump -m v1"
[ "$(outside_frame v1.ram v1x.ram $((0xFEE6)) $((0xFF00)))" = 0 ] || fail "RAM of v1"

# With --bin a snapshot is its 48K and nothing else.
vol export vol.img G:game --bin -C out >/dev/null || fail "export --bin"
[ "$(stat -c %s out/game.bin)" = 49152 ] || fail "bin size"
echo ok
