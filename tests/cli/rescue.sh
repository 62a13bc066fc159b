#!/usr/bin/env bash
# read --rescue over a disk with bad sectors that the test makes itself: a
# loop device over a file served by a small FUSE program (rescue_fuse.c)
# that fails reads in chosen ranges, and in flaky ranges the first reads.
# Every readable sector is rescued, the bad ones are zeros in the image and
# '-' in the map, ddrescuelog reads the map and counts the same bad sectors,
# a resume recovers the flaky ones, a kill and a resume give the same image,
# and the report names exactly the files on the bad sectors.
# Usage: rescue.sh PATH_TO_ZXFT
set -u
ZXFT=$(realpath "$1")
src=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../support/check_helpers.sh
. "$src/tests/support/check_helpers.sh"
need_loop_devices
need cc pkg-config ddrescuelog fusermount3
[ -c /dev/fuse ] || { echo "SKIP: no /dev/fuse"; exit 77; }
pkg-config --exists fuse3 || { echo "SKIP: libfuse3-dev is not installed"; exit 77; }
in_workdir

loops=()
mounts=()
cleanup() {
  for l in "${loops[@]}"; do losetup -d "$l" 2>/dev/null; done
  for m in "${mounts[@]}"; do fusermount3 -u "$m" 2>/dev/null; done
}
trap cleanup EXIT

# shellcheck disable=SC2046
cc -O2 -o rescue_fuse "$src/tests/cli/rescue_fuse.c" $(pkg-config --cflags --libs fuse3) ||
  { echo "SKIP: the FUSE helper does not build"; exit 77; }

# serve NAME BAD FLAKY FAILS DELAY_MS: a loop device over the failing disk,
# its path in $loop.
serve() {
  mkdir -p "$1"
  ./rescue_fuse card.raw "$2" "$3" "$4" "$5" "$1" &
  for _ in $(seq 100); do [ -e "$1/disk" ] && break; sleep 0.05; done
  mounts+=("$1")
  loop=$(losetup -f --show -r "$1/disk") || { fail "no loop device over $1/disk"; checks_done rescue; }
  loops+=("$loop")
}

# A volume of 64/8/32 with two files in zonari A (from sector 256: Arocket
# at 260..273, Amoon at 274..279) and zonari C's catalogue at 2048..2051.
run "a card" 0 "$ZXFT" create card.raw --chs 64/8/32
run "its layout" 0 "$ZXFT" init card.raw --yes
head -c 7000 /dev/urandom >Arocket.bin
head -c 3000 /dev/urandom >Amoon.bin
run "two files" 0 "$ZXFT" import card.raw Arocket.bin Amoon.bin
# Bad sectors come in pages of 8: the block device reads whole pages.
bad="264-271,2048-2055"
cp card.raw want.raw
for first in 264 2048; do
  dd if=/dev/zero of=want.raw bs=512 seek=$first count=8 conv=notrunc status=none
done

serve m1 "$bad" "4096-4103" 2 0
run "the rescue" 1 "$ZXFT" read "$loop" out.raw --rescue out.map --chs 64/8/32
expect_err "the rescue" "A:Arocket (bytes): 8 of 14 sectors unreadable"
expect_err "the rescue" "zonari C: catalogue sector 1 unreadable: its files cannot be listed"
grep -q "Amoon" err && fail "the rescue names Amoon, which lies on no bad sector"
said=$(tail -1 err | sed -nE 's/^(zxft read: )?(Rescue: )?([0-9]+) sectors unreadable \(zeros in out.raw\), marked bad in out.map$/\3/p')
[ -n "$said" ] || fail "the last line does not count the bad sectors and name the map: $(tail -1 err)"
counted=$(ddrescuelog -b512 -l- out.map | wc -l)
expect_eq "$counted" "$said" "bad sectors by ddrescuelog"
[ "$said" -ge 16 ] || fail "only $said bad sectors, 16 are bad"
# Every sector outside the bad and the flaky ranges is the card's.
cmp <(dd if=out.raw bs=512 count=4096 status=none) <(dd if=want.raw bs=512 count=4096 status=none) ||
  fail "the rescued sectors differ from the card"

# The resume reads what is not rescued: the flaky sectors now read.
run "the resume" 1 "$ZXFT" read "$loop" out.raw --rescue out.map --chs 64/8/32
expect_err "the resume" "16 sectors unreadable (zeros in out.raw), marked bad in out.map"
cmp -s out.raw want.raw || fail "after the resume the image is not the card with zeros for its bad sectors"
expect_eq "$(ddrescuelog -b512 -l- out.map | wc -l)" 16 "bad sectors after the resume"
run "the resume in json" 1 "$ZXFT" read "$loop" out.raw --rescue out.map --chs 64/8/32 --json
grep -q '"badSectors":16' out || fail "json: $(cat out)"

# Killed part way, then resumed: the same image.
serve m2 "$bad" - 0 25
"$ZXFT" read "$loop" killed.raw --rescue killed.map --chs 64/8/32 >/dev/null 2>&1 &
pid=$!
sleep 6
kill -9 $pid 2>/dev/null
wait $pid 2>/dev/null
[ -e killed.map ] || fail "no map after the kill"
run "the resume after a kill" 1 "$ZXFT" read "$loop" killed.raw --rescue killed.map --chs 64/8/32
cmp -s killed.raw want.raw || fail "killed and resumed, the image is not the card's"

# Without --rescue the read stops, names the sector and the cause, and
# leaves no image.
run "a plain read" 1 "$ZXFT" read "$loop" plain.raw
expect_err "a plain read" "at sector 264: Input/output error"
expect_err "a plain read" "--rescue"
[ -e plain.raw ] && fail "a read that failed left plain.raw"

# --used: only the sectors the volume uses are read, the bad ones among
# them told; the rest stays untried in the map and zeros in the image. The
# catalogues must read for the used sectors to be known: a bad one refuses.
run "a rescue of the used sectors past a bad catalogue" 1 "$ZXFT" read "$loop" used.raw --rescue used.map --chs 64/8/32 --used
expect_err "a rescue of the used sectors past a bad catalogue" "zonari C: its catalogue could not be read"
serve m3 "264-271" - 0 0
run "a rescue of the used sectors" 1 "$ZXFT" read "$loop" used.raw --rescue used.map --chs 64/8/32 --used
expect_err "a rescue of the used sectors" "8 sectors unreadable (zeros in used.raw), marked bad in used.map"
expect_eq "$(ddrescuelog -b512 -l- used.map | wc -l)" 8 "bad sectors of the used ones"
[ "$(ddrescuelog -b512 -l? used.map | wc -l)" -gt 0 ] || fail "--used tried every sector"
cmp <(dd if=used.raw bs=512 skip=256 count=8 status=none) <(dd if=want.raw bs=512 skip=256 count=8 status=none) ||
  fail "the used sectors before the bad ones differ from the card"
# A rescue rewrites its file in place: no stream, no compression.
run "a rescue to standard output" 2 "$ZXFT" read "$loop" - --rescue stream.map
expect_err "a rescue to standard output" "--rescue writes its image in place"
[ -e stream.map ] && fail "a refused rescue left its map"
checks_done "rescue"
