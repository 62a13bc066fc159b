#!/usr/bin/env bash
# Throughput of the bulk transfers against dd, raw2hdf and createhdf, and
# peak memory of a small against a big run. Not a test: make bench runs it.
# Usage: transfers.sh BUILD_DIR   (env: SIZE_MB=1024, RUNS=3, BENCH_DIR=BUILD_DIR/bench-work)
set -u
BUILD=$(realpath "${1:-build}")
ZXFT=$BUILD/zxft
DESKTOP=$BUILD/tests/bench/zxft_desktop_bench
SIZE_MB=${SIZE_MB:-1024}
RUNS=${RUNS:-3}
WORK=${BENCH_DIR:-$BUILD/bench-work}
SECTORS=$((SIZE_MB * 2048))
SMALL_SECTORS=$((64 * 2048))
# The geometry of the whole source: 16 heads, 32 sectors per track.
CHS="$((SECTORS / 512))/16/32"

for tool in "$ZXFT" "$DESKTOP"; do
  [ -x "$tool" ] || { echo "build first: $tool is missing"; exit 1; }
done
mkdir -p "$WORK"
cd "$WORK"
LOOP=""
cleanup() {
  [ -n "$LOOP" ] && losetup -d "$LOOP"
  rm -rf "$WORK"
}
trap cleanup EXIT

echo "making a ${SIZE_MB} MiB source in $WORK"
head -c $((SIZE_MB * 1024 * 1024)) /dev/urandom >source.raw
DRIVE=$WORK/source.raw
KIND="plain file standing in for the drive"
if [ "$(id -u)" = 0 ] && command -v losetup >/dev/null && LOOP=$(losetup -f --show source.raw 2>/dev/null); then
  DRIVE=$LOOP
  KIND="loop device $LOOP over a file on local disk"
fi
cat "$DRIVE" >/dev/null  # the same warm cache for every contender

# one timed run of a command, its target removed first; prints seconds
once() {
  local target=$1
  shift
  rm -f "$target"
  sync  # earlier runs' dirty pages are not this run's cost
  local t0 t1
  t0=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; echo 1e9; return; }
  t1=$(date +%s.%N)
  echo "$t0 $t1" | awk '{ print $2 - $1 }'
}
min() { echo "$1 $2" | awk '{ print ($1 < $2 ? $1 : $2) }'; }
mbs() { echo "$1" | awk -v mb="$SIZE_MB" '{ printf "%.0f", mb * 1.048576 / $1 }'; }
ROWS=()
# duel NAME REF_NAME "ZXFT_TARGET ZXFT_CMD..." "REF_TARGET REF_CMD...": the two
# take turns RUNS times, so that a drifting disk cache favours neither; the
# best run of each counts.
duel() {
  local name=$1 refname=$2 a=$3 b=$4 ta=1e9 tb=1e9
  for _ in $(seq "$RUNS"); do
    tb=$(min "$tb" "$(eval once $b)")
    ta=$(min "$ta" "$(eval once $a)")
  done
  ROWS+=("$(printf '%-34s %8s MB/s   %-26s %8s MB/s   %5s' "$name" "$(mbs "$ta")" "$refname" "$(mbs "$tb")" \
    "$(echo "$ta $tb" | awk '{ printf "%.2f", $2 / $1 }')")")
}

echo "timing ($RUNS rounds, best taken) ..."
# Both contenders of a duel write the same file name, so that each run finds
# the disk and the cache as the other left them.
DD_READ="out.img dd if=$DRIVE of=out.img bs=1M status=none"
for f in raw hdf hdf256; do
  duel "zxft read -> ${f^^}" "dd bs=1M" "out.img $ZXFT read $DRIVE out.img --format $f --chs $CHS --yes" "$DD_READ"
done
duel "desktop TransferLoop -> RAW" "dd bs=1M" "out.img $DESKTOP read $DRIVE out.img raw $SECTORS" "$DD_READ"
"$ZXFT" read "$DRIVE" image.raw --yes >/dev/null

# Writes end with the data on the medium: zxft flushes, so dd does too.
duel "zxft write RAW" "dd bs=1M conv=fsync" "none $ZXFT write image.raw $DRIVE --format raw --yes" \
  "none dd if=image.raw of=$DRIVE bs=1M conv=fsync,notrunc status=none"
duel "zxft convert RAW -> HDF" "raw2hdf -v 1.0" \
  "out.hdf $ZXFT convert image.raw out.hdf --format raw --chs $CHS --count $SECTORS --yes" \
  "out.hdf raw2hdf -v 1.0 image.raw out.hdf"
C=$((SECTORS / 512))
duel "zxft create HDF" "createhdf -v 1.0 -s" "out.hdf $ZXFT create out.hdf --chs $C/16/32 --yes" \
  "out.hdf createhdf -v 1.0 -s $C 16 32 out.hdf"

echo
echo "source: $KIND, ${SIZE_MB} MiB; ratio = zxft / reference (goal >= 0.90)"
for r in "${ROWS[@]}"; do echo "$r"; done

if [ -x /usr/bin/time ]; then
  rss() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident/ { gsub(/ /, "", $2); print $2 }'; }
  echo
  echo "peak memory (maximum resident set, KiB): 64 MiB run vs ${SIZE_MB} MiB run"
  for f in raw hdf256; do
    small=$(rss "$ZXFT" read "$DRIVE" m.img --format "$f" --count "$SMALL_SECTORS" --yes)
    big=$(rss "$ZXFT" read "$DRIVE" m.img --format "$f" --yes)
    printf '%-34s %8s %8s  difference %s KiB\n' "zxft read -> ${f^^}" "$small" "$big" $((big - small))
  done
  small=$(rss "$ZXFT" write image.raw "$DRIVE" --format raw --count "$SMALL_SECTORS" --yes)
  big=$(rss "$ZXFT" write image.raw "$DRIVE" --format raw --yes)
  printf '%-34s %8s %8s  difference %s KiB\n' "zxft write RAW" "$small" "$big" $((big - small))
  small=$(rss "$ZXFT" create m.hdf --chs "$((SMALL_SECTORS / 512))/16/32" --yes)
  big=$(rss "$ZXFT" create m.hdf --chs "$C/16/32" --yes)
  printf '%-34s %8s %8s  difference %s KiB\n' "zxft create HDF" "$small" "$big" $((big - small))
else
  echo "(install the time package for the memory figures)"
fi
