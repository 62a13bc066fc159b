#!/usr/bin/env bash
# Compressed images against the tools: zxft write of a .gz that gzip made
# against gzip -dc | dd, and zxft read into .zst and .xz against zstd -T0
# and xz -T0 at the same level (1), their output synced as zxft syncs its
# own (and, for comparison, not), on a card that is half data, half zeros;
# the ratio of their speeds (goal: at least 0.9 each), the sizes, and the
# peak memory of zxft's multithreaded encoders. Not a test: make bench runs it.
# Usage: compressed.sh BUILD_DIR   (env: SIZE_MB=512, RUNS=3, BENCH_DIR=BUILD_DIR/bench-compressed)
set -u
BUILD=$(realpath "${1:-build}")
ZXFT=$BUILD/zxft
SIZE_MB=${SIZE_MB:-512}
RUNS=${RUNS:-3}
WORK=${BENCH_DIR:-$BUILD/bench-compressed}

source "$(dirname "$(realpath "$0")")/helpers/timing.sh"
[ -x "$ZXFT" ] || { echo "build first: $ZXFT is missing"; exit 1; }
command -v gzip >/dev/null || { echo "gzip is missing"; exit 1; }
bench_workdir "$WORK"

# Odd MiBs hold data, even ones zeros: a card half full.
echo "making a ${SIZE_MB} MiB card, half zeros, in $WORK"
for ((i = 0; i < SIZE_MB; i++)); do
  if ((i % 2)); then head -c 1048576 /dev/urandom; else head -c 1048576 /dev/zero; fi
done >card.raw
DRIVE=$WORK/card.raw
KIND="plain file standing in for the drive"
if [ "$(id -u)" = 0 ] && command -v losetup >/dev/null && LOOP=$(losetup -f --show card.raw 2>/dev/null); then
  DRIVE=$LOOP
  KIND="loop device $LOOP over a file on local disk"
fi
cat "$DRIVE" >/dev/null
echo "source: $KIND, ${SIZE_MB} MiB, best of $RUNS, $(nproc) cores"

ROWS=()
# duel NAME REF_NAME "ZXFT_TARGET ZXFT_CMD..." "REF_TARGET REF_CMD...", as
# transfers.sh: the best of RUNS turns each, and the ratio of the speeds.
duel() {
  best_of "$3" "$4"
  ROWS+=("$(printf '%-26s %7s s   %-34s %7s s   ratio %5s' "$1" "$TA" "$2" "$TB" "$(ratio "$TA" "$TB")")")
}

# A write ends with the data on the medium: zxft flushes, so dd does too.
gzip -1 -c card.raw >card.raw.gz
duel "zxft write gzip's .gz" "gzip -dc | dd bs=1M conv=fsync" \
  "none $ZXFT write card.raw.gz $DRIVE --yes" \
  "none sh -c 'gzip -dc card.raw.gz | dd of=$DRIVE bs=1M conv=fsync,notrunc status=none'"
cmp -s card.raw <(gzip -dc card.raw.gz) || echo "WARNING: the card no longer holds the image"

SIZES=()
for kind in "zst zstd" "xz xz"; do
  read -r s tool <<<"$kind"
  command -v "$tool" >/dev/null || { echo "$tool is missing"; continue; }
  "$ZXFT" read "$DRIVE" out.raw.$s --yes >/dev/null 2>&1 || { echo "zxft has no .$s in this build"; continue; }
  "$tool" -t out.raw.$s >/dev/null 2>&1 && "$tool" -dc out.raw.$s | cmp -s - card.raw ||
    echo "WARNING: out.raw.$s does not hold the card"
  # zxft flushes the image to the disk before it says it is done; the tool
  # does not, so it is timed with a sync of its file too, and without.
  duel "zxft read -> .$s" "$tool -T0 -1, sync of its file" "out.raw.$s $ZXFT read $DRIVE out.raw.$s --yes" \
    "out.raw.$s sh -c '$tool -T0 -1 -c <$DRIVE >out.raw.$s && sync out.raw.$s'"
  duel "zxft read -> .$s" "$tool -T0 -1, no sync" "out.raw.$s $ZXFT read $DRIVE out.raw.$s --yes" \
    "out.raw.$s sh -c '$tool -T0 -1 -c <$DRIVE >out.raw.$s'"
  "$ZXFT" read "$DRIVE" out.raw.$s --yes >/dev/null 2>&1
  "$tool" -T0 -1 -c <"$DRIVE" >tool.raw.$s
  SIZES+=("$(printf '.%-4s zxft %12s bytes   %s -T0 -1 %12s bytes' "$s" "$(stat -c %s out.raw.$s)" \
    "$tool" "$(stat -c %s tool.raw.$s)")")
  [ -x /usr/bin/time ] && SIZES+=("$(printf '.%-4s peak memory: zxft read %s KiB, %s -T0 -1 %s KiB' "$s" \
    "$(rss "$ZXFT" read "$DRIVE" out.raw.$s --yes)" "$tool" "$(rss sh -c "$tool -T0 -1 -c <$DRIVE >tool.raw.$s")")")
done

echo
printf '%s\n' "${ROWS[@]}"
echo
printf '%s\n' "${SIZES[@]}"
echo "(ratio: the tool's seconds over zxft's; at least 0.9 is the goal)"
