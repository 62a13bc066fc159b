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

# Each row runs under both limits and must exit 1 with its line on stderr,
# the volume and the drive as they were. Import stops a stream at the
# longest tape the volume could hold; init --plan reads its rows before it
# claims the volume (a FIFO is a stream, a device is refused by its kind),
# write - reads an image no longer than the drive, and no command takes a
# character device on standard input for an image.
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
zeros on standard input|exec </dev/zero;|import vol.raw -|Too long file!
random bytes on standard input|exec </dev/urandom;|import vol.raw -|Too long file!
yes on standard input|exec < <(yes);|import vol.raw -|Too long file!
a character device named as a tape|exec </dev/null;|import vol.raw /dev/zero|/dev/zero is a character device
/dev/zero named t.bin|ln -sf /dev/zero t.bin; exec </dev/null;|import vol.raw t.bin|t.bin is a character device
a FIFO without a writer|exec </dev/null;|import vol.raw idle.tap|idle.tap is a FIFO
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

# An image on standard input is kept in an unnamed file of the temporary
# folder as it is read, never in memory: each command runs under a memory
# limit below the image's length. A stream without end stops at the drive's
# length, or where the temporary folder has no more room (a file size limit
# stands for a full disk: with SIGXFSZ ignored the write fails "File too
# large"), with the folder and the system's words; nothing is left there.
small=60000
[ "$memory" = unlimited ] && small=unlimited
mkdir spool
truncate -s $((64 << 20)) card64.bin
cp card64.bin card64.before
"$ZXFT" create big.hdf --chs 1600/8/32 --format hdf >/dev/null
"$ZXFT" init big.hdf --yes >/dev/null
"$ZXFT" import big.hdf Apiece.bin >/dev/null
truncate -s $((1600 * 8 * 32 * 512)) card200.bin
# what | the command's input | its arguments | its exit code | a line stderr holds
while IFS='|' read -r what input args want_rc want; do
  [ -n "$what" ] || continue
  # shellcheck disable=SC2086
  ( ulimit -v "$small"; export TMPDIR=$PWD/spool
    timeout 60 bash -c "$input \"$ZXFT\" $args" ) >out 2>err
  rc=$?
  [ "$rc" = "$want_rc" ] || fail "$what: exit $rc (124 is the time limit), $(cat err)"
  [ -z "$want" ] || grep -qF -- "$want" err || fail "$what: stderr '$(cat err)' lacks '$want'"
  [ -z "$(ls -A spool)" ] || fail "$what: the temporary folder keeps $(ls -A spool)"
  cmp -s card64.bin card64.before || fail "$what: the 64 MiB card changed"
done <<TABLE
yes as the image to list, the temporary folder full|trap '' XFSZ; ulimit -f 32768; exec < <(yes);|ls -|1|cannot read -: it could not be kept in the temporary folder $PWD/spool: File too large
yes as the image to write onto a 64 MiB card|exec < <(yes);|write - card64.bin --yes|1|the image on standard input is longer than card64.bin can take (67108864 bytes): nothing was written
a 200 MB image listed from a pipe|exec < <(cat big.hdf);|ls -|0|
a 200 MB image written from a pipe|exec < <(cat big.hdf);|write - card200.bin --yes|0|
TABLE
cmp -s card200.bin <(tail -c +129 big.hdf) || fail "the 200 MB image written from a pipe differs"

# While a stream is being kept its file has no name in the folder, and a
# Ctrl-C or a kill in the middle of a slow stream leaves nothing behind.
# Job control is on so that the command in the background takes SIGINT (a
# script's background commands ignore it otherwise); the file size limit
# keeps a command that would not stop from filling the disk.
for signal in INT KILL; do
  set -m
  ( ulimit -f 262144; trap '' XFSZ; export TMPDIR=$PWD/spool
    exec "$ZXFT" ls - < <(while head -c 65536 /dev/zero; do sleep 0.05; done) ) >out 2>err &
  keeping=$!
  set +m
  sleep 0.5
  [ -z "$(ls -A spool)" ] || fail "standard input being kept is named in the folder: $(ls -A spool)"
  kill -s "$signal" "$keeping"
  wait "$keeping"
  rc=$?
  [ "$rc" -gt 128 ] || fail "SIG$signal while standard input was kept: exit $rc, $(cat err)"
  [ -z "$(ls -A spool)" ] || fail "SIG$signal while standard input was kept left $(ls -A spool)"
done

# With a real image on a pipe each command answers as it does for the file
# named: the same listing, the same report, the same bytes written.
"$ZXFT" create vol.hdf --chs 20/8/32 --format hdf >/dev/null
"$ZXFT" init vol.hdf --yes >/dev/null
"$ZXFT" import vol.hdf Apiece.bin >/dev/null
for image in vol.raw vol.hdf; do
  for args in "ls @ -l" "info @" "ls @ --json"; do
    "$ZXFT" ${args/@/$image} >named.out 2>&1
    cat "$image" | "$ZXFT" ${args/@/-} >piped.out 2>&1
    cmp -s named.out piped.out || fail "$args for $image from a pipe: $(diff named.out piped.out)"
  done
  # a raw image becomes an HDF one, an HDF one a raw one
  other=hdf
  [ "$image" = vol.hdf ] && other=raw
  "$ZXFT" convert "$image" "named.$other" >/dev/null 2>&1 || fail "convert $image"
  cat "$image" | "$ZXFT" convert - "piped.$other" >/dev/null 2>&1
  cmp -s "named.$other" "piped.$other" || fail "convert of $image from a pipe wrote other bytes"
  truncate -s $((20 * 8 * 32 * 512)) named.bin piped.bin
  "$ZXFT" write "$image" named.bin --yes >/dev/null 2>&1 || fail "write $image"
  cat "$image" | "$ZXFT" write - piped.bin --yes >/dev/null 2>&1
  cmp -s named.bin piped.bin || fail "write of $image from a pipe wrote other bytes"
  rm -f "named.$other" "piped.$other" named.bin piped.bin
done

# The memory a command takes for an image on a pipe is what it takes for
# the file named, but for the one block in hand (a few MB at most).
if [ "$memory" != unlimited ] && [ -x /usr/bin/time ]; then
  for args in "info @" "convert @ peak.raw"; do
    /usr/bin/time -f %M -o named.kb "$ZXFT" ${args/@/big.hdf} >/dev/null 2>&1
    rm -f peak.raw
    cat big.hdf | /usr/bin/time -f %M -o piped.kb "$ZXFT" ${args/@/-} >/dev/null 2>&1
    rm -f peak.raw
    named=$(tail -n 1 named.kb) piped=$(tail -n 1 piped.kb)
    [ "$piped" -le $((named + 4096)) ] ||
      fail "$args from a pipe took ${piped} KB at its peak, the file named ${named} KB"
  done
fi

# A temporary folder that is really full (a tmpfs of 1 MB, which needs root
# to mount; skipped otherwise) is told with the system's words.
mkdir full
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=1m tmpfs full 2>/dev/null; then
  trap 'umount "$T/full"; rm -rf "$T"' EXIT
  ( ulimit -v "$small"; yes | TMPDIR=$PWD/full timeout 20 "$ZXFT" ls - ) >out 2>err
  rc=$?
  [ "$rc" = 1 ] || fail "a full temporary folder: exit $rc, $(cat err)"
  expect_err "a full temporary folder" "cannot read -: it could not be kept in the temporary folder $PWD/full: No space left on device"
  [ -z "$(ls -A full)" ] || fail "a full temporary folder keeps $(ls -A full)"
  umount full
  trap 'rm -rf "$T"' EXIT
else
  echo "a full temporary folder: not tried (mounting a tmpfs needs root)"
fi
checks_done "endless_inputs"
