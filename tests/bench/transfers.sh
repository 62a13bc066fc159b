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

source "$(dirname "$(realpath "$0")")/helpers/timing.sh"
for tool in "$ZXFT" "$DESKTOP"; do
  [ -x "$tool" ] || { echo "build first: $tool is missing"; exit 1; }
done
bench_workdir "$WORK"

echo "making a ${SIZE_MB} MiB source in $WORK"
head -c $((SIZE_MB * 1024 * 1024)) /dev/urandom >source.raw
DRIVE=$WORK/source.raw
KIND="plain file standing in for the drive"
if [ "$(id -u)" = 0 ] && command -v losetup >/dev/null && LOOP=$(losetup -f --show source.raw 2>/dev/null); then
  DRIVE=$LOOP
  KIND="loop device $LOOP over a file on local disk"
fi
cat "$DRIVE" >/dev/null  # the same warm cache for every contender

ROWS=()
# duel NAME REF_NAME "ZXFT_TARGET ZXFT_CMD..." "REF_TARGET REF_CMD...": the
# best of RUNS turns each.
duel() {
  best_of "$3" "$4"
  ROWS+=("$(printf '%-34s %8s MB/s   %-26s %8s MB/s   %5s' "$1" "$(mbs "$TA")" "$2" "$(mbs "$TB")" \
    "$(ratio "$TA" "$TB")")")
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
duel "zxft create HDF" "createhdf -v 1.0" "out.hdf $ZXFT create out.hdf --chs $C/16/32 --yes" \
  "out.hdf createhdf -v 1.0 $C 16 32 out.hdf"

echo
echo "source: $KIND, ${SIZE_MB} MiB; ratio = zxft / reference (goal >= 0.90)"
for r in "${ROWS[@]}"; do echo "$r"; done

if peak_table; then
  for f in raw hdf256; do
    peak_row 34 "zxft read -> ${f^^}" "$ZXFT read $DRIVE m.img --format $f --count $SMALL_SECTORS --yes" \
      "$ZXFT read $DRIVE m.img --format $f --yes"
  done
  peak_row 34 "zxft write RAW" "$ZXFT write image.raw $DRIVE --format raw --count $SMALL_SECTORS --yes" \
    "$ZXFT write image.raw $DRIVE --format raw --yes"
  peak_row 34 "zxft create HDF" "$ZXFT create m.hdf --chs $((SMALL_SECTORS / 512))/16/32 --yes" \
    "$ZXFT create m.hdf --chs $C/16/32 --yes"
fi
