#!/usr/bin/env bash
# zxft read into NAME.gz against dd | gzip -1, on a card that is 90% zeros
# (a mostly empty backup): seconds of each and their ratio; then, where the
# build and the tools have them, NAME.xz against dd | xz -1 and NAME.zst
# against dd | zstd -1. Not a test: make bench runs it.
# Usage: gzip_read.sh BUILD_DIR   (env: SIZE_MB=512, RUNS=3, BENCH_DIR=BUILD_DIR/bench-gzip)
set -u
BUILD=$(realpath "${1:-build}")
ZXFT=$BUILD/zxft
SIZE_MB=${SIZE_MB:-512}
RUNS=${RUNS:-3}
WORK=${BENCH_DIR:-$BUILD/bench-gzip}
[ -x "$ZXFT" ] || { echo "build first: $ZXFT is missing"; exit 1; }
command -v gzip >/dev/null || { echo "gzip is missing"; exit 1; }
mkdir -p "$WORK"
cd "$WORK" || exit 1
LOOP=""
cleanup() {
  [ -n "$LOOP" ] && losetup -d "$LOOP"
  rm -rf "$WORK"
}
trap cleanup EXIT

# Every tenth MiB holds data, the others zeros.
echo "making a ${SIZE_MB} MiB card, 90% zeros, in $WORK"
: > card.raw
for ((i = 0; i < SIZE_MB; i++)); do
  if ((i % 10 == 0)); then head -c 1048576 /dev/urandom; else head -c 1048576 /dev/zero; fi
done >> card.raw
DRIVE=$WORK/card.raw
KIND="plain file standing in for the drive"
if [ "$(id -u)" = 0 ] && command -v losetup >/dev/null && LOOP=$(losetup -f --show card.raw 2>/dev/null); then
  DRIVE=$LOOP
  KIND="loop device $LOOP"
fi
cat "$DRIVE" >/dev/null

best() {  # the fastest of RUNS runs of a command line, in seconds
  local b="" t
  for ((r = 0; r < RUNS; r++)); do
    rm -f out.raw.* dd.raw.*
    /usr/bin/time -f %e -o time.txt bash -c "$1" >/dev/null 2>&1
    t=$(tail -1 time.txt)
    [ -z "$b" ] || awk "BEGIN{exit !($t < $b)}" && b=$t
  done
  echo "$b"
}

z=$(best "'$ZXFT' read '$DRIVE' out.raw.gz --yes")
d=$(best "dd if='$DRIVE' bs=1M status=none | gzip -1 > dd.raw.gz")
"$ZXFT" read "$DRIVE" out.raw.gz --yes >/dev/null 2>&1
dd if="$DRIVE" bs=1M status=none | gzip -1 > dd.raw.gz
zcat out.raw.gz | cmp -s - "$DRIVE" || echo "WARNING: out.raw.gz does not hold the card"
echo "source: $KIND, ${SIZE_MB} MiB, best of $RUNS"
echo "zxft read NAME.gz:   ${z} s, $(stat -c %s out.raw.gz) bytes"
echo "dd | gzip -1:        ${d} s, $(stat -c %s dd.raw.gz) bytes"
awk "BEGIN{printf \"ratio zxft / dd|gzip -1: %.2f\n\", $z / ($d > 0 ? $d : 0.001)}"

for kind in "xz xz" "zst zstd"; do
  read -r s tool <<<"$kind"
  command -v "$tool" >/dev/null || continue
  "$ZXFT" read "$DRIVE" out.raw.$s --yes >/dev/null 2>&1 || { echo "zxft has no .$s in this build"; continue; }
  "$tool" -dc out.raw.$s | cmp -s - "$DRIVE" || echo "WARNING: out.raw.$s does not hold the card"
  size=$(stat -c %s out.raw.$s)
  [ "$s" = xz ] && RUNS=1   # xz takes seconds a run: once is enough to compare
  z=$(best "'$ZXFT' read '$DRIVE' out.raw.$s --yes")
  d=$(best "dd if='$DRIVE' bs=1M status=none | $tool -1 -c > dd.raw.$s")
  dd if="$DRIVE" bs=1M status=none | "$tool" -1 -c > dd.raw.$s
  printf 'zxft read NAME.%-4s %s s, %s bytes\n' "$s:" "$z" "$size"
  printf 'dd | %-14s %s s, %s bytes\n' "$tool -1:" "$d" "$(stat -c %s dd.raw.$s)"
  awk "BEGIN{printf \"ratio zxft / dd|$tool -1: %.2f\n\", $z / ($d > 0 ? $d : 0.001)}"
done
