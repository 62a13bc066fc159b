#!/usr/bin/env bash
# Output that cannot be right: a transfer onto its own source under another
# name (a link, another spelling) is refused with the source left whole, and
# every command whose standard output cannot be written fails, naming why.
# Usage: output.sh PATH_TO_ZXFT
set -u
ZXFT=$(realpath "$1")
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../support/check_helpers.sh"
in_workdir

head -c $((256 * 512)) /dev/urandom >src.raw
cp src.raw keep.raw
ln src.raw hard.raw
ln -s src.raw soft.raw
mkdir sub
# command, then the target it is given for src.raw
while read -r cmd target; do
  run "$cmd onto $target" 1 "$ZXFT" "$cmd" src.raw "$target" --yes
  expect_err "$cmd onto $target" "Error: The source and the target are the same file."
  expect_err "$cmd onto $target" "src.raw and $target are one file"
  cmp -s src.raw keep.raw || fail "$cmd onto $target changed the source"
done <<TABLE
convert src.raw
convert ./src.raw
convert sub/../src.raw
convert $T/src.raw
convert hard.raw
convert soft.raw
read hard.raw
write soft.raw
TABLE
run "convert to another file" 0 "$ZXFT" convert src.raw other.hdf --yes

# A rescue map is put in place over whatever has its name: the image's name
# (by its spelling, before either exists) or the card's own file is refused.
while read -r image map want; do
  run "rescue into $image with the map $map" 1 "$ZXFT" read src.raw "$image" --rescue "$map"
  expect_err "rescue into $image with the map $map" "$want"
  cmp -s src.raw keep.raw || fail "rescue with the map $map changed the source"
  [ -e "$image" ] && fail "rescue into $image with the map $map made the image"
done <<TABLE
r1.raw r1.raw the map r1.raw and the image r1.raw are one file
r2.raw ./sub/../r2.raw the map ./sub/../r2.raw and the image r2.raw are one file
r3.raw hard.raw src.raw and hard.raw are one file
TABLE

# Standard output on a device that is always full: each command fails with
# the system's words, whatever it did besides.
run "a volume" 0 "$ZXFT" create vol.hdf --chs 40/4/32
run "its layout" 0 "$ZXFT" init vol.hdf --yes
while read -r args; do
  # shellcheck disable=SC2086
  "$ZXFT" $args >/dev/full 2>err </dev/null
  rc=$?
  [ "$rc" = 1 ] || fail "$args into /dev/full: exit $rc"
  expect_err "$args into /dev/full" "cannot write standard output: No space left on device"
done <<'TABLE'
size --chs 20/4/32
info vol.hdf
ls vol.hdf
plan --chs 20/4/32
create new.raw --chs 1/1/1
convert src.raw full.hdf --yes
--version
help ls
TABLE
# A closed standard output is no place for a listing either.
"$ZXFT" ls vol.hdf >&- 2>err </dev/null
rc=$?
[ "$rc" = 1 ] || fail "ls with stdout closed: exit $rc"
expect_err "ls with stdout closed" "cannot write standard output: Bad file descriptor"

# A change whose report is lost: stderr says the change was made, exit 1,
# and a reader that went away is no signal that ends the program unheard.
head -c 1000 /dev/urandom >data.bin
run "a volume with room" 0 "$ZXFT" create big.hdf --chs 100/8/32
run "its layout" 0 "$ZXFT" init big.hdf --yes
"$ZXFT" import big.hdf data.bin >/dev/full 2>err </dev/null
rc=$?
[ "$rc" = 1 ] || fail "import into /dev/full: exit $rc"
expect_err "import into /dev/full" "cannot write standard output: No space left on device"
expect_err "import into /dev/full" "the change was made; only its report could not be written"
"$ZXFT" ls big.hdf D | grep -q '^data ' || fail "import into /dev/full stored nothing"
# The reader is gone before erase prints its line.
{ sleep 1; "$ZXFT" erase big.hdf D:data --yes 2>err </dev/null; } | true
rc=${PIPESTATUS[0]}
[ "$rc" = 1 ] || fail "erase into a closed pipe: exit $rc"
expect_err "erase into a closed pipe" "cannot write standard output: Broken pipe"
expect_err "erase into a closed pipe" "the change was made; only its report could not be written"
"$ZXFT" ls big.hdf D | grep -q '^data ' && fail "erase into a closed pipe erased nothing"
# A run that changed nothing has nothing of the kind to say.
"$ZXFT" ls big.hdf >/dev/full 2>err </dev/null
grep -q "the change was made" err && fail "ls into /dev/full claims a change"

checks_done "output"
