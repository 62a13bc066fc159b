#!/usr/bin/env bash
# One image of each kind through a whole life: create, init, import a tape,
# ls, export (the tape comes back byte for byte), erase, guess.
set -u
source "$(dirname "$(realpath "$0")")/../support/check_helpers.sh"
Z="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
need zmakebas
in_workdir

printf '10 PRINT "ROUND TRIP"\n20 GOTO 10\n' > prog.bas
zmakebas -a 10 -n prog -o prog.tap prog.bas || { echo "zmakebas failed"; exit 1; }

for kind in raw hdf hdf256; do
  img="v-$kind.img"
  [ "$kind" = raw ] || img="v-$kind.hdf"
  "$Z" create "$img" --chs 60/8/32 --format "$kind" >/dev/null || fail "$kind: create"
  "$Z" init "$img" --yes >/dev/null || fail "$kind: init"
  expect_eq "$("$Z" info "$img" | sed -n 3p)" "Format: $(echo $kind | tr a-z A-Z)" "$kind: format seen"
  expect_eq "$("$Z" import "$img" prog.tap)" "prog.tap: program prog -> P:prog" "$kind: import"
  line=$("$Z" ls "$img" P | head -1)
  expect_eq "${line:0:24}" "prog             B 10   " "$kind: ls line"
  mkdir -p "out-$kind"
  expect_eq "$("$Z" export "$img" P:prog -C "out-$kind")" "1 TAP, 0 Z80/bin file saved. Folder: $(pwd -P)/out-$kind" "$kind: export"
  cmp -s prog.tap "out-$kind/prog.tap" || fail "$kind: exported tape differs from the imported one"
  expect_eq "$("$Z" erase "$img" P:prog --yes)" "1 files erased." "$kind: erase"
  expect_eq "$("$Z" ls "$img" P | wc -l | tr -d ' ')" "1" "$kind: catalogue empty after erase"
  expect_eq "$("$Z" guess "$img" | tr '\n' '|')" "256 guess... |Geometry: 60/8/32|" "$kind: guess"
done

# A volume laid out for 17 sectors and 4 heads: the RAW proposal (8 x 32)
# points the zonaris elsewhere, and the guess finds 68.
"$Z" create v17.img --chs 100/4/17 >/dev/null || fail "create 17x4"
"$Z" init v17.img --chs 100/4/17 --yes >/dev/null || fail "init 17x4"
expect_eq "$("$Z" guess v17.img | head -1)" "68 guess... " "guess 17x4"
expect_eq "$("$Z" guess v17.img | sed -n 2p | cut -d/ -f2-)" "4/17" "guess 17x4 geometry"

checks_done "round trip"
