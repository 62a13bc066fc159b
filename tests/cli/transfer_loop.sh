#!/usr/bin/env bash
# zxft read, write and write --verify on a loop device standing in for a
# CompactFlash card, and the refusal of a drive with a mounted filesystem.
# Needs root on Linux; skips (77) elsewhere.
# Usage: transfer_loop.sh PATH_TO_ZXFT
set -u
ZXFT=$(realpath "$1")
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../support/check_helpers.sh"
need_loop_devices
need mkfs.ext2 mount
in_loop_workdir

head -c $((16384 * 512)) /dev/urandom >card.img
LOOP=$(attach card.img) || { echo "FAIL: no loop device could be attached"; exit 1; }

# --- read and write through the block device
run "read loop" 0 "$ZXFT" read "$LOOP" whole.raw
expect_out "read loop" "16384 sectors copied from drive into file of 8388608 bytes."
cmp -s whole.raw card.img || fail "read loop: data differs"
run "read loop hdf256" 0 "$ZXFT" read "$LOOP" part.hdf --format hdf256 --chs 4/2/32 --start 64 --count 256
expect_out "read loop hdf256" "256 sectors copied from drive into file of 65664 bytes."

head -c $((2000 * 512)) /dev/urandom >new.raw
run "write loop with verify" 0 "$ZXFT" write new.raw "$LOOP" --start 2048 --count 2000 --yes --verify
expect_out "write loop with verify" "1024000 bytes (2000 sectors ) written to drive.
Verified 2000 sectors."
cmp -s <(dd if=card.img bs=512 skip=2048 count=2000 status=none) new.raw ||
  fail "write loop: the backing file does not hold the image at sector 2048"
run "write through a symlink" 0 "$ZXFT" write part.hdf "$LOOP" --format hdf256 --yes --verify
expect_out "write through a symlink" "131072 bytes (256 sectors ) written to drive.
Verified 256 sectors."

# --- a loop device is one file with its backing file, under any name: an
# image made over it, or the card written from it, is refused untouched
ln card.img hard.img
cp card.img keep.img
LOOP2=$(attach card.img) || { echo "FAIL: no second loop device could be attached"; exit 1; }
while read -r cmd; do
  # shellcheck disable=SC2086
  run "$cmd" 1 "$ZXFT" $cmd
  expect_err "$cmd" "Error: The source and the target are the same file."
  cmp -s card.img keep.img || fail "$cmd changed the backing file"
done <<TABLE
read $LOOP card.img --yes
read $LOOP hard.img --yes
read $LOOP $T/card.img --yes --format hdf --chs 16/32/32
read $LOOP $LOOP2 --yes
read $LOOP rescued.raw --rescue hard.img
convert $LOOP card.img --yes
write card.img $LOOP --yes
write hard.img $LOOP2 --yes
TABLE
[ -e rescued.raw ] && fail "a rescue whose map is the card made its image"
losetup -d "$LOOP2"

# --- a damaged compressed image is refused before the card is written: four
# bytes spoiled in the middle of an .xz, whose length its index tells
for kind in "xz xz" "zst zstd" "gz gzip"; do
  read -r s tool <<<"$kind"
  command -v "$tool" >/dev/null || continue
  head -c $((6 * 1024 * 1024)) /dev/urandom >six.raw
  "$tool" -c six.raw >six.raw.$s
  put six.raw.$s $(($(stat -c %s six.raw.$s) / 2)) '\xa5\xa5\xa5\xa5'
  before=$(md5sum <card.img)
  "$ZXFT" write six.raw.$s "$LOOP" --yes >out 2>err </dev/null
  rc=$?
  if grep -q "this build does not read or write .$s images" err; then continue; fi
  [ $rc = 1 ] || fail "write a spoiled .$s onto the loop device: exit $rc"
  expect_err "write a spoiled .$s onto the loop device" "cannot read six.raw.$s: damaged compressed image"
  [ "$(md5sum <card.img)" = "$before" ] || fail "write a spoiled .$s onto the loop device: it was written"
done

# --- a write that does not fit the drive is refused whole
head -c $((1024 * 1024)) /dev/zero >small.img
SMALL=$(attach small.img)
head -c $((4 * 1024 * 1024)) /dev/urandom >four.raw
run "write 4 MiB onto a 1 MiB drive" 1 "$ZXFT" write four.raw "$SMALL" --yes
expect_err "write 4 MiB onto a 1 MiB drive" "the drive holds 2048 sectors (1048576 bytes). Nothing was written."
cmp -s small.img <(head -c $((1024 * 1024)) /dev/zero) || fail "write 4 MiB onto 1 MiB: written"
run "init past a 1 MiB drive" 1 "$ZXFT" init "$SMALL" --chs 16/16/32 --yes
expect_err "init past a 1 MiB drive" "The zonaris reach past the end of the drive. Nothing was written."
cmp -s small.img <(head -c $((1024 * 1024)) /dev/zero) || fail "init past the drive: written"

# --- a drive another program holds open exclusively (O_EXCL) is busy
python3 -c 'import os, sys, time; fd = os.open(sys.argv[1], os.O_RDONLY | os.O_EXCL); print("held", flush=True); time.sleep(30)' "$SMALL" >held.txt &
holder=$!
for _ in $(seq 50); do grep -q held held.txt 2>/dev/null && break; sleep 0.1; done
if grep -q held held.txt; then
  for cmd in "write new.raw $SMALL --count 8 --yes" "init $SMALL --chs 2/16/32 --yes" \
             "import $SMALL new.raw" "erase $SMALL A:0 --yes"; do
    run "$cmd while held" 1 "$ZXFT" $cmd
    expect_err "$cmd while held" "$SMALL is busy: a mounted filesystem or another program holds it"
  done
  run "read while held" 0 "$ZXFT" read "$SMALL" held.raw --count 8
else
  fail "could not hold $SMALL exclusively"
fi
kill "$holder" 2>/dev/null; wait "$holder" 2>/dev/null
cmp -s small.img <(head -c $((1024 * 1024)) /dev/zero) || fail "a held drive was written"
run "write once let go" 0 "$ZXFT" write new.raw "$SMALL" --count 8 --yes

# --- a filesystem on the whole device, mounted: refused unless --force
head -c $((8 * 1024 * 1024)) /dev/zero >fs.img
FSLOOP=$(attach fs.img)
mkfs.ext2 -q "$FSLOOP" && mkdir -p "mnt dir" && mount "$FSLOOP" "mnt dir" && MOUNTS+=("$T/mnt dir")
if [ ${#MOUNTS[@]} -gt 0 ]; then
  before=$(md5sum <fs.img)
  run "write a mounted drive" 1 "$ZXFT" write new.raw "$FSLOOP" --yes
  expect_err "write a mounted drive" "mounted filesystem on $T/mnt dir"
  [ "$(md5sum <fs.img)" = "$before" ] || fail "write a mounted drive: it was written"
  ln -s "$FSLOOP" link
  run "write a mounted drive by a symlink" 1 "$ZXFT" write new.raw link --yes
  expect_err "write a mounted drive by a symlink" "mnt dir"
  run "read a mounted drive" 0 "$ZXFT" read "$FSLOOP" fs.raw --count 16
  # Every command that writes a drive refuses it while it is mounted.
  for cmd in "init $FSLOOP --chs 16/16/32 --yes" "import $FSLOOP new.raw" \
             "erase $FSLOOP A:0 --yes"; do
    run "$cmd on a mounted drive" 1 "$ZXFT" $cmd
    expect_err "$cmd on a mounted drive" "mounted filesystem on $T/mnt dir"
  done
  [ "$(md5sum <fs.img)" = "$before" ] || fail "a mounted drive was written"
  # --force passes our check; the kernel may still refuse writes to a
  # mounted device, and then the write must say it failed.
  "$ZXFT" write new.raw "$FSLOOP" --start 8000 --count 8 --yes --force >out 2>err </dev/null
  rc=$?
  ! grep -q "mounted filesystem" err || fail "--force did not pass the mount check"
  [ $rc = 0 ] || expect_err "write a mounted drive with --force" "Write to drive failed."
else
  fail "could not mount a filesystem on a loop device for the mount refusal"
fi

checks_done transfer_loop
