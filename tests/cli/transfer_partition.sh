#!/usr/bin/env bash
# zxft write refuses a drive one of whose partitions is mounted, naming the
# mount point. Needs root on Linux and a kernel that gives a loop device its
# partitions; skips (77) otherwise.
# Usage: transfer_partition.sh PATH_TO_ZXFT
set -u
ZXFT=$(realpath "$1")
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../support/check_helpers.sh"
need_loop_devices
need mkfs.ext2 mount perl partx
in_loop_workdir

head -c $((16 * 1024 * 1024)) /dev/zero >parts.img
# One primary Linux partition from sector 2048 to the end, in a DOS table.
perl -e 'my $e = pack("C C3 C C3 V V", 0, 0,0,0, 0x83, 0,0,0, 2048, 32768 - 2048);
         seek(STDOUT, 446, 0); print $e; seek(STDOUT, 510, 0); print "\x55\xAA";' 1<>parts.img
PLOOP=$(attach -P parts.img) || { echo "FAIL: no loop device could be attached"; exit 1; }
for _ in 1 2 3 4 5; do [ -b "${PLOOP}p1" ] && break; sleep 0.2; done
# Where the kernel does not read the table of a loop device by itself, it
# is handed the partitions (BLKPG), as partx does.
[ -b "${PLOOP}p1" ] || partx -a "$PLOOP" 2>/dev/null
for _ in 1 2 3 4 5; do [ -b "${PLOOP}p1" ] && break; sleep 0.2; done
if [ ! -b "${PLOOP}p1" ]; then
  echo "SKIP: the kernel made no partition device for $PLOOP"
  exit 77
fi
# A partition of a loop device stands on the disk's backing file as well.
cp parts.img keep.img
for cmd in "read ${PLOOP}p1 parts.img --yes" "write parts.img ${PLOOP}p1 --yes"; do
  # shellcheck disable=SC2086
  run "$cmd" 1 "$ZXFT" $cmd
  expect_err "$cmd" "Error: The source and the target are the same file."
done
cmp -s parts.img keep.img || fail "a transfer between a partition and its backing file changed it"
mkfs.ext2 -q "${PLOOP}p1" && mkdir -p pmnt && mount "${PLOOP}p1" pmnt ||
  { echo "FAIL: cannot mount the partition ${PLOOP}p1"; exit 1; }
MOUNTS+=("$T/pmnt")
head -c 512 /dev/urandom >new.raw
run "write a drive with a mounted partition" 1 "$ZXFT" write new.raw "$PLOOP" --yes
expect_err "write a drive with a mounted partition" "mounted filesystem on $T/pmnt"
checks_done transfer_partition
