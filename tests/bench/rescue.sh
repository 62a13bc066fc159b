#!/usr/bin/env bash
# zxft read --rescue against GNU ddrescue on the same card with bad sectors
# (a loop device over a file served by tests/cli/rescue_fuse.c, bad sector
# ranges spread over the card): both must rescue the same bytes; then the
# seconds of each and their ratio (goal: not slower than ddrescue). Not a
# test: make bench runs it (as root, with libfuse3-dev and gddrescue).
# Usage: rescue.sh BUILD_DIR   (env: SIZE_MB=64, RUNS=3, BENCH_DIR=BUILD_DIR/bench-rescue)
set -u
BUILD=$(realpath "${1:-build}")
ZXFT=$BUILD/zxft
SIZE_MB=${SIZE_MB:-64}
RUNS=${RUNS:-3}
src=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=helpers/timing.sh
. "$src/tests/bench/helpers/timing.sh"
[ -x "$ZXFT" ] || { echo "build first: $ZXFT is missing"; exit 1; }
[ "$(id -u)" = 0 ] || { echo "skipped: the loop device needs root"; exit 0; }
for t in ddrescue ddrescuelog fusermount3 cc pkg-config losetup; do
  command -v $t >/dev/null || { echo "skipped: $t is missing"; exit 0; }
done
bench_workdir "${BENCH_DIR:-$BUILD/bench-rescue}"
MNT=$WORK/mnt
bench_cleanup() {
  [ -n "$LOOP" ] && losetup -d "$LOOP"
  fusermount3 -u "$MNT" 2>/dev/null
  rm -rf "$WORK"
}

# shellcheck disable=SC2046
cc -O2 -o rescue_fuse "$src/tests/cli/rescue_fuse.c" $(pkg-config --cflags --libs fuse3) || exit 1
head -c $((SIZE_MB * 1048576)) /dev/urandom > card.raw
# A bad page (8 sectors) every 2 MiB, and a bad run of 64 sectors in the middle.
sectors=$((SIZE_MB * 2048))
bad=""
for ((s = 4096 + 1000; s < sectors; s += 4096)); do bad+="$((s / 8 * 8))-$((s / 8 * 8 + 7)),"; done
bad+="$((sectors / 2))-$((sectors / 2 + 63))"
mkdir -p "$MNT"
./rescue_fuse card.raw "$bad" - 0 0 "$MNT" &
for _ in $(seq 100); do [ -e "$MNT/disk" ] && break; sleep 0.05; done
LOOP=$(losetup -f --show -r "$MNT/disk") || exit 1

zx() { rm -f z.map; "$ZXFT" read "$LOOP" z.raw --rescue z.map --yes; [ $? -le 1 ]; }
dr() { rm -f d.map; ddrescue -q "$LOOP" d.raw d.map; }
best_of "z.raw zx" "d.raw dr"
zb=$(ddrescuelog -b512 -l- z.map | wc -l)
db=$(ddrescuelog -b512 -l- d.map | wc -l)
same=yes
cmp -s z.raw d.raw || same=no
echo "card ${SIZE_MB} MiB, bad sectors: zxft $zb, ddrescue $db; the same rescued bytes: $same"
echo "zxft read --rescue $TA s, ddrescue $TB s, ratio (ddrescue / zxft) $(ratio "$TA" "$TB")"
