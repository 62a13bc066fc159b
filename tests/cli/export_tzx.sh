# export --tzx: the tape files of a volume as a TZX that tzxlist reads block
# by block, that is tapeconv's TZX of the exported TAP plus one text block,
# that tapeconv turns back into that very TAP, and that imports into the same
# volume bytes as the TAP. Snapshots are saved as without --tzx.
set -u
ZXFT=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/files_interop_helpers.sh"
need zmakebas pasmo tapeconv tzxlist od dd cmp
files_interop_start

make_volume vol.img
make_tool_tapes
printf '\x3e\x02\xc9' > code.bin
make_sna snap.sna code.bin
vol import vol.img prog.tap rocket.tap snap.sna > /dev/null || fail "import exit $?"

mkdir tap tzx
[ "$(vol export vol.img '*' -C tap)" = "1 TAP, 1 Z80/bin file saved. Folder: $(pwd -P)/tap" ] ||
    fail "TAP export status"
got=$(vol export vol.img '*' --tzx -C tzx) || fail "TZX export exit $?"
[ "$got" = "1 TZX, 1 Z80/bin file saved. Folder: $(pwd -P)/tzx" ] || fail "TZX export status: $got"
[ "$(ls tzx)" = "$(printf 'prog.tzx\nsnap.z80')" ] || fail "TZX export wrote: $(ls tzx)"
cmp -s tap/snap.z80 tzx/snap.z80 || fail "the snapshot differs with --tzx"

# tzxlist: the text block naming the volume and the tape files' zonaris
# (not the snapshot's S), then a standard speed block for each TAP block.
tzxlist tzx/prog.tzx > list.txt 2>&1 || fail "tzxlist cannot read it: $(cat list.txt)"
grep -E '^  (Block type|Comment:)' list.txt > blocks.txt
{
    printf '  Block type 0x30 (Comment)\n  Comment: zxft: vol.img, zonaris P, R\n'
    for i in 1 2 3 4; do printf '  Block type 0x10 (Standard Speed Data)\n'; done
} > want.txt
cmp -s blocks.txt want.txt || fail "tzxlist lists: $(cat blocks.txt)"
[ "$(grep -c 'Checksum: .*(PASS)' list.txt)" = 4 ] || fail "checksums: $(grep Checksum list.txt)"
[ "$(grep -c 'Pause length: 1000 ms' list.txt)" = 4 ] || fail "pauses: $(grep Pause list.txt)"
[ "$(od -An -tx1 -N10 tzx/prog.tzx | tr -d ' \n')" = 5a5854617065211a0114 ] || fail "not a TZX 1.20 header"

# Without its text block the TZX is the one tapeconv makes of the TAP, and
# tapeconv makes the TAP of it again.
tapeconv tap/prog.tap conv.tzx > /dev/null 2>&1 || fail "tapeconv TAP to TZX"
text=$(od -An -tu1 -j11 -N1 tzx/prog.tzx | tr -d ' ')
{ head -c 10 tzx/prog.tzx; tail -c +$((13 + text)) tzx/prog.tzx; } > plain.tzx
cmp -s plain.tzx conv.tzx || fail "the blocks differ from tapeconv's TZX of the TAP"
tapeconv tzx/prog.tzx back.tap > /dev/null 2>&1 || fail "tapeconv TZX to TAP"
cmp -s back.tap tap/prog.tap || fail "tapeconv's TAP of the TZX differs from the exported TAP"
cat prog.tap rocket.tap | cmp -s - back.tap || fail "the tape blocks are not the imported ones"

# Imported again, the TZX and the TAP make the same volume.
for kind in tap tzx; do
    make_volume "again_$kind.img"
    vol import "again_$kind.img" "$kind/prog.$kind" > "again_$kind.out" || fail "import of the $kind exit $?"
    sed -i 's/^[^:]*: //' "again_$kind.out"
done
cmp -s again_tap.out again_tzx.out || fail "imports said $(cat again_tap.out) / $(cat again_tzx.out)"
[ "$(wc -l < again_tzx.out)" = 2 ] || fail "the TZX gave $(cat again_tzx.out)"
cmp -s again_tap.img again_tzx.img || fail "the TZX and the TAP import to different volumes"

# One file to standard output is the TZX a folder gets.
vol export vol.img R:0 --tzx -C one > /dev/null || fail "export of R:0 exit $?"
vol export vol.img R:0 --tzx --stdout > stdout.tzx || fail "--stdout exit $?"
cmp -s stdout.tzx one/rocket.tap.tzx || fail "the TZX on standard output differs: $(ls one)"
tzxlist stdout.tzx 2>/dev/null | grep -q 'Comment: zxft: vol.img, zonari R$' || fail "stdout TZX: $(tzxlist stdout.tzx 2>&1)"

# An existing TZX is kept without --overwrite, as a TAP is.
echo old > tzx/prog.tzx
vol export vol.img P:prog --tzx -C tzx > /dev/null 2> err.txt && fail "an existing TZX was not told"
[ "$(cat tzx/prog.tzx)" = old ] || fail "an existing TZX was replaced"
grep -q 'prog.tzx already exists' err.txt || fail "said: $(cat err.txt)"

# --tzx has no meaning with --bin.
vol export vol.img '*' --tzx --bin -C bin > /dev/null 2> err.txt
[ $? = 2 ] || fail "--tzx --bin is not a usage error"
grep -q -- '--tzx and --bin exclude each other' err.txt || fail "said: $(cat err.txt)"
[ ! -e bin ] || fail "--tzx --bin made $(ls bin)"
echo OK
