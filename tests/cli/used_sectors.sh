#!/usr/bin/env bash
# read, write and convert --used on image files of every format: only the
# sectors the volume uses are copied, the rest of a new image is a hole, a
# drive keeps its other sectors, and every file exports as it was imported.
# Media that are no sound volume are refused with what was found, nothing
# written. HDF v1.0 and v1.1 images are made by createhdf.
# Usage: used_sectors.sh PATH_TO_ZXFT
set -u
ZXFT=$(realpath "$1")
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../support/check_helpers.sh"
need createhdf cmp du
in_workdir

CHS=60/8/32
SECTORS=$((60 * 8 * 32))
head -c 30000 /dev/urandom >a1.bin
head -c 9000 /dev/urandom >b1.bin
head -c 700 /dev/urandom >b2.bin
head -c 40000 /dev/urandom >z1.bin

# name, how the image is made, the format, the files imported
while IFS='|' read -r name make format files; do
  img=$name.img
  eval "$make" >/dev/null 2>&1 || fail "$name: making the image"
  run "$name: init" 0 "$ZXFT" init "$img" --format "$format" --chs $CHS --yes
  # shellcheck disable=SC2086
  [ "$files" = - ] || run "$name: import" 0 "$ZXFT" import "$img" $files --format "$format" --chs $CHS
  V=(--format "$format" --chs $CHS)
  # The drive holds raw sectors; an HDF256 image is the 8-bit view of one.
  [ "$format" = hdf256 ] && D=(--format hdf256 --chs $CHS) || D=(--format raw --chs $CHS)

  # write --used onto a drive of random bytes (a file standing in for one)
  head -c $((SECTORS * 512)) /dev/urandom >drive.bin
  cp drive.bin drive.before
  run "$name: write --used" 0 "$ZXFT" write "$img" drive.bin --used --yes --verify "${V[@]}"
  [ -s err ] && fail "$name: write --used said: $(cat err)"
  grep -q ": the used sectors$" out || fail "$name: write --used end text: $(cat out)"
  grep -q "^Verified " out || fail "$name: write --used was not verified"
  # The sectors outside the used ones keep the drive's old bytes: the last
  # one of the drive is never used by a volume with few files.
  cmp -s <(tail -c 512 drive.bin) <(tail -c 512 drive.before) || fail "$name: an unused sector was written"

  # A file standing in for a drive is opened as an image, so the 8-bit view
  # of a drive is read back on a loop device (used_sectors_loop.sh).
  [ "$format" = hdf256 ] && continue
  # read --used of that drive into a new image: the used sectors, the rest
  # zero and taking no room.
  run "$name: read --used" 0 "$ZXFT" read drive.bin back.img --used --yes "${D[@]}"
  size=$((SECTORS * 512))
  [ "$format" = hdf256 ] && size=$((128 + SECTORS * 256))
  expect_eq "$(stat -c %s back.img)" $size "$name: the image's length"
  [ "$(du -k back.img | cut -f1)" -lt $((size / 1024 / 4)) ] ||
    fail "$name: back.img takes $(du -k back.img | cut -f1) KiB of $((size / 1024)) KiB"
  cmp -s <(tail -c 256 back.img) <(head -c 256 /dev/zero) || fail "$name: an unused sector is not zero"
  run "$name: ls the read image" 0 "$ZXFT" ls back.img "${D[@]}"
  grep -q "^Used by the volume: " out || fail "$name: ls tells no use"
  # Every file exports byte for byte from it.
  if [ "$files" != - ]; then
    rm -rf x && mkdir x
    run "$name: export" 0 "$ZXFT" export back.img '*' --bin -C x "${D[@]}"
    for f in $files; do
      found=$(ls x | grep -i "^${f%.bin}" | head -1)
      [ -n "$found" ] && cmp -s "x/$found" "$f" || fail "$name: $f does not export byte-equal"
    done
  fi
done <<TABLE
raw|"$ZXFT" create raw.img --chs $CHS|raw|a1.bin b1.bin b2.bin z1.bin
hdf10|createhdf -v 1.0 60 8 32 hdf10.img|hdf|a1.bin b1.bin
hdf11|createhdf -v 1.1 60 8 32 hdf11.img|hdf|b2.bin z1.bin
hdf256|"$ZXFT" create hdf256.img --format hdf256 --chs $CHS|hdf256|a1.bin b2.bin
empty|"$ZXFT" create empty.img --chs $CHS|raw|-
TABLE

# convert --used: the used sectors of an HDF v1.1 image into RAW and back.
run "convert --used" 0 "$ZXFT" convert hdf11.img conv.raw --used --yes
expect_out "convert --used" "Converted 89 KB of 7864 KB: the used sectors"
run "convert --used back" 0 "$ZXFT" convert conv.raw conv.hdf --used --yes --chs $CHS
rm -rf y && mkdir y
run "export the converted" 0 "$ZXFT" export conv.hdf '*' --bin -C y --chs $CHS
cmp -s "y/$(ls y | grep -i '^z1' | head -1)" z1.bin || fail "convert --used: z1 differs"

# --start and --count take the used sectors inside the range.
run "read --used of a range" 0 "$ZXFT" read raw.img part.raw --used --start 256 --count 512 --yes --chs $CHS
expect_eq "$(stat -c %s part.raw)" $((512 * 512)) "read --used of a range: length"

# Media that are no sound volume: refused with what was found, nothing made.
head -c $((SECTORS * 512)) /dev/zero >blank.raw
cp blank.raw mbr.raw
put mbr.raw 510 '\x55\xaa'
cp raw.img damaged.raw
# Zonari A's NextFree (its catalogue at cylinder 1) points into the catalogue.
put damaged.raw $((256 * 512)) '\x01\x00'
while IFS='|' read -r name file words; do
  rm -f refused.raw
  run "$name" 1 "$ZXFT" read "$file" refused.raw --used --yes --chs $CHS
  expect_err "$name" "--used needs a Zonari DoS volume: $words"
  [ -e refused.raw ] && fail "$name: an image was made"
  run "$name: write" 1 "$ZXFT" write "$file" drive.bin --used --yes --chs $CHS
  expect_err "$name: write" "--used needs a Zonari DoS volume: $words"
done <<TABLE
no volume|blank.raw|found no volume
a PC disk|mbr.raw|found a PC master boot record
a damaged catalogue|damaged.raw|the volume is damaged: zonari A: next free sector 1
TABLE
cmp -s <(tail -c 512 drive.bin) <(tail -c 512 drive.before) || fail "a refused write wrote the drive"

checks_done used_sectors
