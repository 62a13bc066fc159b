#!/usr/bin/env bash
# Inputs that never end or never begin, each under a memory and a time
# limit: import stops a stream at the longest tape the volume could hold,
# refuses a device by its kind and a FIFO without a writer as empty, and
# never waits or grows.
# Usage: endless_inputs.sh PATH_TO_ZXFT
set -u
ZXFT=$(realpath "$1")
src=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../support/check_helpers.sh
. "$src/tests/support/check_helpers.sh"
need timeout mkfifo
in_workdir
run "a volume" 0 "$ZXFT" create vol.raw --chs 20/8/32
run "its layout" 0 "$ZXFT" init vol.raw --yes
cp vol.raw before.raw
mkfifo idle.tap

# AddressSanitizer reserves terabytes of address space for its shadow, so
# under it only the time limit holds; the plain build keeps the memory bound.
memory=300000
grep -qa __asan_init "$ZXFT" && memory=unlimited

# what | the command's input | its arguments | a line stderr holds
while IFS='|' read -r what input args want; do
  [ -n "$what" ] || continue
  # shellcheck disable=SC2086
  ( ulimit -v "$memory"; timeout 20 bash -c "$input \"$ZXFT\" import vol.raw $args" ) >out 2>err
  rc=$?
  [ "$rc" = 1 ] || fail "$what: exit $rc (124 is the time limit), $(cat err)"
  grep -qF -- "$want" err || fail "$what: stderr '$(cat err)' lacks '$want'"
  cmp -s vol.raw before.raw || fail "$what: the volume changed"
done <<'TABLE'
zeros on standard input|exec </dev/zero;|-|Too long file!
random bytes on standard input|exec </dev/urandom;|-|Too long file!
yes on standard input|exec < <(yes);|-|Too long file!
a character device named as a tape|exec </dev/null;|/dev/zero|/dev/zero is a character device
/dev/zero named t.bin|ln -sf /dev/zero t.bin; exec </dev/null;|t.bin|t.bin is a character device
a FIFO without a writer|exec </dev/null;|idle.tap|idle.tap is a FIFO
TABLE
checks_done "endless_inputs"
