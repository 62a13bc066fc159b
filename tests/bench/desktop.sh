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

source "$(dirname "$(realpath "$0")")/helpers/timing.sh"
[ -x "$DESKTOP" ] || { echo "build first: $DESKTOP is missing"; exit 1; }
bench_workdir "$WORK"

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
  OFLAG="oflag=direct conv=notrunc"
  KIND="loop device $LOOP with direct I/O"
fi

# What the drive's own cache holds is not a card's: emptied before each run.
drop_drive_cache() { [ -n "$LOOP" ] && blockdev --flushbufs "$LOOP"; }
ROWS=()
# duel NAME "TARGET CMD..." "REF_TARGET REF_CMD...": the best of RUNS turns each.
duel() {
  best_of "$2" "$3"
  ROWS+=("$(printf '%-30s %8s MB/s   dd bs=1M %8s MB/s   %5s' "$1" "$(mbs "$TA")" "$(mbs "$TB")" \
    "$(ratio "$TA" "$TB")")")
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

if peak_table "(goal: within 2048)"; then
  for f in raw hdf256; do
    peak_row 30 "desktop read -> ${f^^}" "$DESKTOP ${DIRECT[*]} read $DRIVE m.img $f $SMALL_SECTORS" \
      "$DESKTOP ${DIRECT[*]} read $DRIVE m.img $f $SECTORS"
  done
  peak_row 30 "desktop write RAW" "$DESKTOP ${DIRECT[*]} write image.raw $DRIVE raw $SMALL_SECTORS" \
    "$DESKTOP ${DIRECT[*]} write image.raw $DRIVE raw $SECTORS"
fi
