#!/usr/bin/env bash
# Reading every file of a card through zxft mount (mounted, every file read
# with cat, unmounted) against zxft export of them all: seconds of each and
# the mount's share of export's throughput (goal: at least 0.8). Needs root
# and /dev/fuse. Not a test: make bench runs it.
# Usage: mount.sh BUILD_DIR   (env: FILES_PER_ZONARI=12, RUNS=3, BENCH_DIR=BUILD_DIR/bench-mount)
set -u
BUILD=$(realpath "${1:-build}")
ZXFT=$BUILD/zxft
RUNS=${RUNS:-3}
PER=${FILES_PER_ZONARI:-12}
source "$(dirname "$(realpath "$0")")/helpers/timing.sh"
[ -x "$ZXFT" ] || { echo "build first: $ZXFT is missing"; exit 1; }
if [ "$(id -u)" != 0 ] || [ ! -c /dev/fuse ] || ! command -v fusermount3 >/dev/null; then
  echo "skipped: the mount needs root, /dev/fuse and fusermount3"
  exit 0
fi
"$ZXFT" mount /nonexistent/zxft.img /nonexistent 2>&1 | grep -q "cannot mount" &&
  { echo "skipped: this zxft is built without FUSE"; exit 0; }
bench_workdir "${BENCH_DIR:-$BUILD/bench-mount}"
mkdir mnt pc
bench_cleanup_mount() { mountpoint -q "$WORK/mnt" && fusermount3 -u "$WORK/mnt"; bench_cleanup; }
trap bench_cleanup_mount EXIT

# A card with PER plain files of 40,000 bytes in each zonari.
"$ZXFT" create card.hdf --chs 980/16/32 >/dev/null && "$ZXFT" init card.hdf --yes >/dev/null ||
  { echo "could not make the card"; exit 1; }
letters=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789
for i in $(seq 0 35); do
  for k in $(seq -w 1 "$PER"); do head -c 40000 /dev/urandom > "pc/${letters:i:1}f$k.bin"; done
done
"$ZXFT" import card.hdf pc/*.bin >/dev/null || { echo "could not fill the card"; exit 1; }
SIZE_MB=$(echo "36 * $PER * 40025" | bc -l | awk '{ printf "%.1f", $1 / 1048576 }')

export_all() { rm -rf out && "$ZXFT" export card.hdf '*' -C out; }
read_mounted() {
  "$ZXFT" mount card.hdf mnt || return 1
  find mnt -type f -exec cat {} + >/dev/null
  local rc=$?
  fusermount3 -u mnt
  return $rc
}
best_of "none export_all" "none read_mounted"
echo "every file of 36 x $PER (${SIZE_MB} MB), best of $RUNS"
echo "zxft export '*':       ${TA} s ($(mbs "$TA") MB/s)"
echo "read through the mount: ${TB} s ($(mbs "$TB") MB/s)"
echo "mount / export throughput: $(ratio "$TB" "$TA") (goal >= 0.8)"
