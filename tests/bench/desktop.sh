#!/usr/bin/env bash
# The desktop program's own transfers (one sector per step, as the main
# window runs them) against dd bs=1M on a drive that caches nothing of its
# own: a loop device with direct I/O when run as root, otherwise a file
# opened with O_DIRECT. Also the peak memory of a small against a big run.
# Not a test: make bench runs it.
# Usage: desktop.sh BUILD_DIR   (env: SIZE_MB=512, RUNS=3, BENCH_DIR=BUILD_DIR/bench-desktop)
set -u
BUILD=$(realpath "${1:-build}")
DESKTOP=$BUILD/tests/bench/zxft_desktop_bench
SIZE_MB=${SIZE_MB:-512}
RUNS=${RUNS:-3}
WORK=${BENCH_DIR:-$BUILD/bench-desktop}
SECTORS=$((SIZE_MB * 2048))
SMALL_SECTORS=$((64 * 2048))

[ -x "$DESKTOP" ] || { echo "build first: $DESKTOP is missing"; exit 1; }
mkdir -p "$WORK"
cd "$WORK"
LOOP=""
cleanup() {
  [ -n "$LOOP" ] && losetup -d "$LOOP"
  rm -rf "$WORK"
}
trap cleanup EXIT

echo "making a ${SIZE_MB} MiB drive and image in $WORK"
head -c $((SIZE_MB * 1024 * 1024)) /dev/urandom >drive.raw
cp drive.raw image.raw
DRIVE=$WORK/drive.raw
DIRECT=(--direct)
IFLAG=iflag=direct
OFLAG="oflag=direct conv=notrunc"
KIND="file opened with O_DIRECT"
if [ "$(id -u)" = 0 ] && command -v losetup >/dev/null &&
   LOOP=$(losetup --direct-io=on -f --show drive.raw 2>/dev/null); then
  DRIVE=$LOOP
  DIRECT=()
  IFLAG=iflag=fullblock
  OFLAG=conv=notrunc
  KIND="loop device $LOOP with direct I/O"
fi

# What the drive's own cache holds is not a card's: emptied before each run.
drop_drive_cache() { [ -n "$LOOP" ] && blockdev --flushbufs "$LOOP"; }

# once TARGET CMD...: one timed run, TARGET removed first; prints seconds.
once() {
  local target=$1
  shift
  [ "$target" != none ] && rm -f "$target"
  sync
  drop_drive_cache
  local t0 t1
  t0=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; echo 1e9; return; }
  t1=$(date +%s.%N)
  echo "$t0 $t1" | awk '{ print $2 - $1 }'
}
min() { echo "$1 $2" | awk '{ print ($1 < $2 ? $1 : $2) }'; }
mbs() { echo "$1" | awk -v mb="$SIZE_MB" '{ printf "%.0f", mb * 1.048576 / $1 }'; }
ROWS=()
# duel NAME "TARGET CMD..." "REF_TARGET REF_CMD...": the two take turns RUNS
# times, so that a drifting cache favours neither; the best run counts.
duel() {
  local name=$1 a=$2 b=$3 ta=1e9 tb=1e9
  for _ in $(seq "$RUNS"); do
    tb=$(min "$tb" "$(eval once $b)")
    ta=$(min "$ta" "$(eval once $a)")
  done
  ROWS+=("$(printf '%-30s %8s MB/s   dd bs=1M %8s MB/s   %5s' "$name" "$(mbs "$ta")" "$(mbs "$tb")" \
    "$(echo "$ta $tb" | awk '{ printf "%.2f", $2 / $1 }')")")
}

echo "timing ($RUNS rounds, best taken) ..."
for f in raw hdf256; do
  duel "desktop read -> ${f^^}" "out.img $DESKTOP ${DIRECT[*]} read $DRIVE out.img $f $SECTORS" \
    "out.img dd if=$DRIVE of=out.img bs=1M $IFLAG status=none"
done
# A write ends with the data on the drive: the desktop loop flushes, dd too.
duel "desktop write RAW" "none $DESKTOP ${DIRECT[*]} write image.raw $DRIVE raw $SECTORS" \
  "none dd if=image.raw of=$DRIVE bs=1M $OFLAG conv=fsync status=none"
duel "desktop convert RAW -> HDF" "out.img $DESKTOP convert image.raw out.img raw $SECTORS" \
  "out.img dd if=image.raw of=out.img bs=1M status=none"

echo
echo "drive: $KIND, ${SIZE_MB} MiB; ratio = desktop / dd (goal >= 0.5, aim 0.8)"
for r in "${ROWS[@]}"; do echo "$r"; done

if [ -x /usr/bin/time ]; then
  rss() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident/ { gsub(/ /, "", $2); print $2 }'; }
  echo
  echo "peak memory (maximum resident set, KiB): 64 MiB run vs ${SIZE_MB} MiB run (goal: within 2048)"
  for f in raw hdf256; do
    small=$(rss "$DESKTOP" "${DIRECT[@]}" read "$DRIVE" m.img "$f" "$SMALL_SECTORS")
    big=$(rss "$DESKTOP" "${DIRECT[@]}" read "$DRIVE" m.img "$f" "$SECTORS")
    printf '%-30s %8s %8s  difference %s KiB\n' "desktop read -> ${f^^}" "$small" "$big" $((big - small))
  done
  small=$(rss "$DESKTOP" "${DIRECT[@]}" write image.raw "$DRIVE" raw "$SMALL_SECTORS")
  big=$(rss "$DESKTOP" "${DIRECT[@]}" write image.raw "$DRIVE" raw "$SECTORS")
  printf '%-30s %8s %8s  difference %s KiB\n' "desktop write RAW" "$small" "$big" $((big - small))
else
  echo "(install the time package for the memory figures)"
fi
