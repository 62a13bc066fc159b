#!/usr/bin/env bash
# Backing up a card by its used sectors: a 4 GiB card holding 40 MiB of
# files, on a loop device with direct I/O (so nothing is read from the page
# cache), read with --used against dd bs=1M of the whole device and against
# a full read; and the throughput of read --used on the bytes it reads
# against dd's reading as many bytes into a file that it syncs, as the
# image is synced before it takes its name. Then write --used of the image
# back, whose bytes go direct.
# Not a test: make bench runs it (as root; skipped otherwise).
# Usage: used.sh BUILD_DIR   (env: RUNS=3, CARD_MB=4096, FILES_MB=40, BENCH_DIR=BUILD_DIR/bench-used)
set -u
BUILD=$(realpath "${1:-build}")
ZXFT=$BUILD/zxft
RUNS=${RUNS:-3}
CARD_MB=${CARD_MB:-4096}
FILES_MB=${FILES_MB:-40}
WORK=${BENCH_DIR:-$BUILD/bench-used}

source "$(dirname "$(realpath "$0")")/helpers/timing.sh"
[ -x "$ZXFT" ] || { echo "build first: $ZXFT is missing"; exit 1; }
if [ "$(id -u)" != 0 ] || ! command -v losetup >/dev/null; then
  echo "skipped: the loop device needs root"
  exit 0
fi
bench_workdir "$WORK"

# 32 heads x 32 sectors: a cylinder is 512 KiB.
CYL=$((CARD_MB * 2))
echo "making a ${CARD_MB} MiB card with ${FILES_MB} MiB of files in $WORK"
# A card that was used before: its free sectors hold old data, not holes
# that the backing file would give back without reading the disk.
head -c $((CARD_MB * 1048576)) /dev/urandom >card.raw
"$ZXFT" init card.raw --chs "$CYL/32/32" --yes -q || exit 1
# Files of 48000 bytes, their names spread over the 36 zonaris.
mkdir files
n=$((FILES_MB * 1048576 / 48000))
letters=abcdefghijklmnopqrstuvwxyz0123456789
for i in $(seq "$n"); do
  head -c 48000 /dev/urandom >"files/${letters:$((i % 36)):1}$i.bin"
done
"$ZXFT" import card.raw files/*.bin --chs "$CYL/32/32" -q >/dev/null || { echo "import failed"; exit 1; }
LOOP=$(losetup --direct-io=on -f --show card.raw) || { echo "no loop device"; exit 1; }
drop_drive_cache() { blockdev --flushbufs "$LOOP"; }
USED=$("$ZXFT" info "$LOOP" --chs "$CYL/32/32" --json | sed -n 's/.*"usedBytes":\([0-9]*\).*/\1/p')
echo "the volume uses $USED bytes"

best_of "used.raw $ZXFT read $LOOP used.raw --used --chs $CYL/32/32 --yes" \
        "none dd if=$LOOP of=/dev/null bs=1M iflag=direct"
T_USED=$TA T_DD=$TB
# The same bytes read by dd, large requests from the start of the device
# with none of the gaps between the zonaris, into a file synced at its end:
# the work of read --used less its own (the volume read first, the ranges,
# the holes, the rename). Against dd into /dev/null, which keeps nothing,
# the sync of the image alone took longer than the whole time the goal left.
best_of "used.raw $ZXFT read $LOOP used.raw --used --chs $CYL/32/32 --yes" \
        "same.raw dd if=$LOOP of=same.raw bs=1M iflag=direct,count_bytes count=$USED conv=fsync"
T_USED=$(min "$T_USED" "$TA") T_SAME=$TB
best_of "full.raw $ZXFT read $LOOP full.raw --chs $CYL/32/32 --yes" "none true"
T_FULL=$TA
SIZE_MB=$CARD_MB
DD_MBS=$(mbs "$T_DD")
SIZE_MB=$(echo "$USED" | awk '{ printf "%.3f", $1 / 1048576 }')
USED_MBS=$(mbs "$T_USED")
SAME_MBS=$(mbs "$T_SAME")
printf '%-34s %8.2f s\n' "dd bs=1M of the whole device" "$T_DD" "zxft read --used" "$T_USED" \
  "dd of as many bytes into a file" "$T_SAME" "zxft read (all sectors)" "$T_FULL"
echo "read --used is $(ratio "$T_USED" "$T_DD")x faster than dd (goal: at least 50x)" \
     "and $(ratio "$T_USED" "$T_FULL")x faster than a full read"
echo "throughput on the bytes read: read --used ${USED_MBS} MB/s, dd of as many bytes into a synced file" \
     "${SAME_MBS} MB/s: $(echo "$USED_MBS $SAME_MBS" | awk '{ printf "%.2f", $1 / $2 }') of dd's (goal: at least 0.8);" \
     "dd into /dev/null, keeping nothing, reads ${DD_MBS} MB/s"
echo "image sizes: $(du -k used.raw | cut -f1) KiB of used.raw and $(du -k full.raw | cut -f1) KiB" \
     "of full.raw on disk, each $(stat -c %s used.raw) bytes long"

# Writing the whole card back: zxft's writes go direct, against dd's.
drop_drive_cache() { blockdev --flushbufs "$LOOP"; }
best_of "none $ZXFT write full.raw $LOOP --chs $CYL/32/32 --yes" \
        "none dd if=full.raw of=$LOOP bs=1M oflag=direct conv=fsync status=none"
T_WRITE=$TA T_DDW=$TB
best_of "none $ZXFT write used.raw $LOOP --used --chs $CYL/32/32 --yes" "none true"
T_WUSED=$TA
printf '%-34s %8.2f s\n' "dd bs=1M oflag=direct of the card" "$T_DDW" "zxft write (all sectors)" "$T_WRITE" \
  "zxft write --used" "$T_WUSED"
echo "write: $(ratio "$T_DDW" "$T_WRITE" | awk '{ printf "%.2f", 1 / $1 }') of dd oflag=direct's throughput (goal: at least 0.9);" \
     "write --used $(ratio "$T_WUSED" "$T_DDW")x faster than dd"
