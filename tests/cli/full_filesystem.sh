#!/usr/bin/env bash
# Images, PC files and listings written into a file system that fills up:
# a small tmpfs the test mounts itself (as root; skipped otherwise) and
# unmounts at the end. Each command exits 1 naming the file and the
# system's cause; no partial file is left under its name, nor a temporary.
# Usage: full_filesystem.sh PATH_TO_ZXFT
set -u
ZXFT=$(realpath "$1")
if [ "$(id -u)" != 0 ]; then
  echo "SKIP: mounting a small file system needs root"
  exit 77
fi
T=$(mktemp -d)
MNT="$T/full"
mkdir "$MNT"
trap 'umount "$MNT" 2>/dev/null; rm -rf "$T"' EXIT
cd "$T"
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../support/check_helpers.sh"
mount -t tmpfs -o size=256k zxft-full "$MNT" || { echo "FAIL: cannot mount a tmpfs"; exit 1; }
# fill_to BYTES_LEFT: a filler file leaves about that much room.
fill_to() {
  rm -f "$MNT"/*
  local avail
  avail=$(( $(stat -f -c '%a * %S' "$MNT") ))
  head -c $((avail - $1)) /dev/zero >"$MNT/filler" 2>/dev/null
}

head -c $((2000 * 512)) /dev/urandom >drive.bin
# A converted image of data needs its room; one of zeros is a hole (below).
run "an image" 0 "$ZXFT" convert drive.bin src.hdf --yes
run "a blank image" 0 "$ZXFT" create blank.hdf --chs 20/4/32
run "a volume" 0 "$ZXFT" create vol.hdf --chs 40/4/32
run "its layout" 0 "$ZXFT" init vol.hdf --yes
head -c 40000 /dev/urandom >Abig.bin
run "a big file" 0 "$ZXFT" import vol.hdf Abig.bin

# what is run, the file it fills, the room left in bytes (a new image is
# sparse where it can be: only its header needs room)
while read -r name file room args; do
  fill_to "$room"
  # shellcheck disable=SC2086
  run "$name" 1 "$ZXFT" $args
  expect_err "$name" "cannot write $file: No space left on device"
  case "$name" in
    read* | convert* | create*) expect_err "$name" "$file was not written: it would hold only" ;;
  esac
  [ -e "$file" ] && fail "$name: a partial $file is left under its name"
  left=$(find "$MNT" -mindepth 1 ! -name filler | head -1)
  [ -n "$left" ] && fail "$name: $left is left behind"
done <<TABLE
read $MNT/r.raw 20480 read drive.bin $MNT/r.raw
read-hdf $MNT/r.hdf 100 read drive.bin $MNT/r.hdf --format hdf --chs 10/4/32
convert $MNT/c.raw 8192 convert src.hdf $MNT/c.raw
create $MNT/z.hdf 0 create $MNT/z.hdf --chs 20/4/32
export $MNT/Abig.bin 8192 export vol.hdf A:0 --bin -C $MNT
TABLE
expect_err "export" "Error: Write to PC file failed."

# Sectors of zeros are left as holes: a blank image of 1.3 MB converts and
# reads into 8 KB of room, and holds every sector.
for args in "convert blank.hdf $MNT/b.raw" "read blank.raw $MNT/b2.raw"; do
  fill_to 8192
  [ -f blank.raw ] || "$ZXFT" convert blank.hdf blank.raw >/dev/null 2>&1
  # shellcheck disable=SC2086
  run "zeros into little room: $args" 0 "$ZXFT" $args
done
[ "$(stat -c %s "$MNT/b2.raw")" = $((20 * 4 * 32 * 512)) ] || fail "the read of zeros is not full length"

# A listing into a file on the full file system.
fill_to 0
"$ZXFT" ls vol.hdf >"$MNT/list.txt" 2>err </dev/null
rc=$?
[ "$rc" = 1 ] || fail "ls into a full file system: exit $rc"
expect_err "ls into a full file system" "cannot write standard output: No space left on device"

cd /
umount "$MNT" || fail "cannot unmount $MNT"
checks_done "full_filesystem"
