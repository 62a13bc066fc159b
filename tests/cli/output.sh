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

checks_done "output"
