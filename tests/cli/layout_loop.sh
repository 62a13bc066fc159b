#!/usr/bin/env bash
# zxft init and guess on an 8-bit drive: a loop device stands in for the
# card. Needs root on Linux; skips (77) otherwise.
set -u
source "$(dirname "$(realpath "$0")")/../support/check_helpers.sh"
Z="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
need_loop_devices
in_loop_workdir

truncate -s $((40 * 68 * 512)) loop.img
LOOP=$(attach loop.img) || { echo "FAIL: no loop device could be attached"; exit 1; }
run "init the 8-bit drive" 0 "$Z" init "$LOOP" --format hdf256 --chs 40/4/17 --yes
expect_eq "$(hex_at "$LOOP" 444 3)" "4a0052" "8-bit marks of the drive"
expect_eq "$(hex_at "$LOOP" 0 6)" "410001000000" "8-bit drive table in even bytes"
expect_eq "$(hex_at "$LOOP" 1024 6)" "410001000000" "8-bit drive table copy"
expect_eq "$("$Z" guess "$LOOP" --format hdf256 --chs 40/8/32 | tail -1)" "Geometry: 40/4/17" \
  "guess on the 8-bit drive"
checks_done layout_loop
