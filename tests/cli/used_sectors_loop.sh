#!/usr/bin/env bash
# read --used and write --used on loop devices standing in for cards: a
# 512-byte volume and the 8-bit view (an HDF256 image on a drive, its
# sectors' even bytes). The read-back image holds the used sectors and
# holes, the write leaves the card's other sectors as they were, and every
# file exports byte for byte. Needs root on Linux; skips (77) elsewhere.
# Usage: used_sectors_loop.sh PATH_TO_ZXFT
set -u
ZXFT=$(realpath "$1")
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../support/check_helpers.sh"
need_loop_devices
need cmp du
in_loop_workdir

CHS=60/8/32
SECTORS=$((60 * 8 * 32))
head -c 30000 /dev/urandom >a1.bin
head -c 700 /dev/urandom >k1.bin
head -c 40000 /dev/urandom >z1.bin

while read -r name format image; do
  V=(--format "$format" --chs $CHS)
  run "$name: image" 0 "$ZXFT" create "$image" "${V[@]}"
  run "$name: init" 0 "$ZXFT" init "$image" "${V[@]}" --yes
  run "$name: import" 0 "$ZXFT" import "$image" a1.bin k1.bin z1.bin "${V[@]}"
  head -c $((SECTORS * 512)) /dev/urandom >card.img
  cp card.img card.before
  LOOP=$(attach card.img) || { fail "$name: no loop device"; continue; }
  run "$name: write --used" 0 "$ZXFT" write "$image" "$LOOP" --used --yes --verify "${V[@]}"
  grep -q ": the used sectors$" out || fail "$name: write --used end text: $(cat out)"
  cmp -s <(tail -c 4096 card.img) <(tail -c 4096 card.before) || fail "$name: an unused sector was written"
  run "$name: ls the card" 0 "$ZXFT" ls "$LOOP" --chs $CHS
  grep -q "^Used by the volume: " out || fail "$name: ls of the card tells no use"
  run "$name: read --used" 0 "$ZXFT" read "$LOOP" back.img --used --yes "${V[@]}"
  # On the card the used sectors are the image's; read back, the image again.
  run "$name: export" 0 "$ZXFT" export back.img '*' --bin -C "x$name" "${V[@]}"
  for f in a1 k1 z1; do
    found=$(ls "x$name" | grep -i "^$f" | head -1)
    [ -n "$found" ] && cmp -s "x$name/$found" "$f.bin" || fail "$name: $f does not export byte-equal"
  done
  [ "$(du -k back.img | cut -f1)" -lt 1024 ] || fail "$name: back.img takes $(du -k back.img | cut -f1) KiB"
  # The volume's sectors of the two images are the same: a second write --used
  # of the read-back image changes nothing on the card.
  cp card.img card.once
  run "$name: write back" 0 "$ZXFT" write back.img "$LOOP" --used --yes "${V[@]}"
  cmp -s card.img card.once || fail "$name: the read-back image differs from the card's used sectors"
  losetup -d "$LOOP"
  rm -f back.img
done <<TABLE
cf raw cf.raw
eightbit hdf256 eight.hdf
TABLE

checks_done used_sectors_loop
