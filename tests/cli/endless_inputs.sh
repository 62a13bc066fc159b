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

# The same limits for the other commands that take a stream: init --plan
# reads its rows before it claims the volume (a FIFO is a stream, a device
# is refused by its kind), write - reads an image no longer than the drive,
# and no command takes a character device on standard input for an image.
"$ZXFT" plan vol.raw --table >plan.txt
head -c $((512 * 512)) /dev/urandom >drive.bin
cp drive.bin drive.before
# what | the command's input | its arguments | a line stderr holds
while IFS='|' read -r what input args want; do
  [ -n "$what" ] || continue
  # shellcheck disable=SC2086
  ( ulimit -v "$memory"; timeout 20 bash -c "$input \"$ZXFT\" $args" ) >out 2>err
  rc=$?
  [ "$rc" = 1 ] || fail "$what: exit $rc (124 is the time limit), $(cat err)"
  grep -qF -- "$want" err || fail "$what: stderr '$(cat err)' lacks '$want'"
  cmp -s vol.raw before.raw || fail "$what: the volume changed"
  cmp -s drive.bin drive.before || fail "$what: the drive changed"
done <<'TABLE'
a plan FIFO without a writer|exec </dev/null;|init vol.raw --yes --plan idle.tap|cannot read the plan idle.tap: it is a FIFO that no program opened for writing within 5 seconds
a plan of zeros without end|exec </dev/null;|init vol.raw --yes --plan <(cat /dev/zero)|it is longer than 65536 bytes
a plan of yes without end|exec </dev/null;|init vol.raw --yes --plan <(yes 'A 1 1')|it is longer than 65536 bytes
a plan FIFO whose writer wrote nothing|exec </dev/null;|init vol.raw --yes --plan <(true)|it is empty
a character device as the plan|exec </dev/null;|init vol.raw --yes --plan /dev/zero|cannot read the plan /dev/zero: it is a character device
zeros piped as the image to write|exec < <(cat /dev/zero);|write - drive.bin --yes|the image on standard input is longer than drive.bin can take (262144 bytes): nothing was written
yes as the image to write|exec < <(yes);|write - drive.bin --yes|the image on standard input is longer than drive.bin can take
/dev/zero as the image to write|exec </dev/zero;|write - drive.bin --yes|cannot read standard input: it is a character device, not an image
/dev/urandom as the image to write|exec </dev/urandom;|write - drive.bin --yes|cannot read standard input: it is a character device
/dev/zero as the image to list|exec </dev/zero;|ls -|cannot read -: it is a character device, not an image
/dev/urandom as the image to convert|exec </dev/urandom;|convert - c.hdf|cannot read -: it is a character device
TABLE

# A plan's rows from a FIFO: a writer that comes later is waited for, and
# the volume is not held meanwhile.
rm -f idle.tap
mkfifo idle.tap
"$ZXFT" init vol.raw --yes --plan idle.tap >out 2>err &
waiting=$!
sleep 0.5
head -c 1000 /dev/urandom >Apiece.bin
run "import while init waits for its plan" 0 "$ZXFT" import vol.raw Apiece.bin
cp vol.raw before.raw
# The writer opens the FIFO now and writes once the wait for a writer to
# come has passed: a writer that is there is waited for.
exec 3>idle.tap
sleep 5.5
cat plan.txt >&3
exec 3>&-
wait "$waiting" || fail "init --plan from a FIFO whose writer wrote late: $(cat err)"
cmp -s vol.raw before.raw && fail "init --plan from a late FIFO wrote nothing"
run "an image as long as the drive" 0 bash -c "\"$ZXFT\" write - drive.bin --yes <drive.before"
checks_done "endless_inputs"
