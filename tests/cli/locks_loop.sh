#!/usr/bin/env bash
# A loop device and its backing file are one card under two names: the lock
# of either is the lock of both. Two imports at once, one into the loop
# device and one into its backing file, each either stores its files or is
# refused at once with a line saying why; no stored file is lost. A file
# behind a loop device that is mounted or held is refused for writing.
# Needs root on Linux; skips (77) elsewhere.
# Usage: locks_loop.sh PATH_TO_ZXFT [TRIALS]
set -u
ZXFT=$(realpath "$1")
TRIALS=${2:-100}
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../support/check_helpers.sh"
need_loop_devices
need flock
in_loop_workdir

CHS=100/8/32
"$ZXFT" create card.img --chs $CHS >/dev/null && "$ZXFT" init card.img --yes >/dev/null ||
  { echo "FAIL: could not make a volume"; exit 1; }
LOOP=$(attach card.img) || { echo "FAIL: no loop device could be attached"; exit 1; }
# The backing file under another name: the lock follows the file, not its name.
ln -s card.img link.img
# Twenty PC files per writer, all for zonari A (the first letter names it).
mkdir pc
for i in $(seq -w 1 40); do head -c 600 /dev/urandom >"pc/a$i.bin"; done
first=(pc/a0[1-9].bin pc/a1?.bin pc/a20.bin)
second=(pc/a2[1-9].bin pc/a3?.bin pc/a40.bin)

# --- a lock on one name refuses a writer of the other at once
cp card.img before.img
flock -x card.img -c "\"$ZXFT\" import $LOOP pc/a01.bin --chs $CHS" >out 2>err </dev/null
[ $? = 1 ] || fail "import into the loop device while its backing file is locked: not refused"
expect_err "loop device, file locked" "$LOOP is in use by another program through its backing file $T/card.img."
while read -r cmd; do
  flock -s "$LOOP" -c "\"$ZXFT\" $cmd" >out 2>err </dev/null
  [ $? = 1 ] || fail "$cmd while the loop device is held: not refused"
  expect_err "$cmd while the loop device is held" "is in use by another program through $LOOP, which it backs."
done <<TABLE
import card.img pc/a01.bin
import link.img pc/a01.bin
erase card.img A:0 --yes
init card.img --yes
write before.img card.img --yes
TABLE
cmp -s card.img before.img || fail "a refused command changed the card"
# Reading beside a reader of the other name goes on.
flock -s card.img -c "\"$ZXFT\" ls $LOOP --chs $CHS" >out 2>err </dev/null ||
  fail "ls of the loop device beside a reader of its file: $(cat err)"

# --- a file behind a mounted loop device is not written
if command -v mkfs.ext2 >/dev/null && command -v mount >/dev/null; then
  head -c $((4 * 1024 * 1024)) /dev/zero >fs.img
  mkfs.ext2 -q -F fs.img
  FSLOOP=$(attach fs.img)
  mkdir mnt && mount "$FSLOOP" mnt && MOUNTS+=("$T/mnt")
  if mountpoint -q mnt; then
    before=$(md5sum <fs.img)
    run "init the file of a mounted loop device" 1 "$ZXFT" init fs.img --chs 16/8/32 --yes
    expect_err "init the file of a mounted loop device" \
      "fs.img backs $FSLOOP, which is busy: a mounted filesystem or another program holds it"
    run "write the file of a mounted loop device" 1 "$ZXFT" write before.img fs.img --yes
    expect_err "write the file of a mounted loop device" "which is busy"
    run "read the file of a mounted loop device" 0 "$ZXFT" info fs.img --chs 16/8/32
    [ "$(md5sum <fs.img)" = "$before" ] || fail "the file of a mounted loop device was written"
  else
    fail "could not mount a filesystem on a loop device"
  fi
fi

# --- two imports at once through the two names, TRIALS times: each stores
# all its files (the stdout lines claim them) or is refused whole; every
# claimed file is listed afterwards, with its own bytes. Every other trial
# both wait for the lock (the two take the names' locks in one order, so
# neither holds what the other waits for), and then both store everything.
lost=0 trials_lost=0 refused=0 bad_data=0 unclear=0
for trial in $(seq "$TRIALS"); do
  wait_opt=() && [ $((trial % 2)) = 0 ] && wait_opt=(--wait)
  "$ZXFT" init card.img --yes >/dev/null 2>&1 || { fail "trial $trial: init failed"; continue; }
  timeout 60 "$ZXFT" import "$LOOP" "${first[@]}" --chs $CHS "${wait_opt[@]}" >first.out 2>first.err </dev/null &
  a=$!
  timeout 60 "$ZXFT" import card.img "${second[@]}" "${wait_opt[@]}" >second.out 2>second.err </dev/null &
  b=$!
  wait "$a"; ra=$?
  wait "$b"; rb=$?
  for side in first second; do
    rc=$ra; [ $side = second ] && rc=$rb
    if [ $rc != 0 ] && [ ${#wait_opt[@]} != 0 ]; then
      fail "trial $trial: $side import with --wait: exit $rc: $(cat $side.err)"
    elif [ $rc != 0 ]; then
      refused=$((refused + 1))
      grep -q "is in use by another program" $side.err || {
        unclear=$((unclear + 1))
        fail "trial $trial: $side import exit $rc: $(cat $side.err)"
      }
    fi
  done
  "$ZXFT" ls card.img A >list.txt
  missing=0
  for name in $(sed -n 's/.* -> A:\(a[0-9]*\)$/\1/p' first.out second.out); do
    grep -q "^$name " list.txt || { missing=$((missing + 1)); continue; }
    mkdir -p back && rm -f "back/$name.bin"
    "$ZXFT" export card.img "A:$name" --bin -C back >/dev/null 2>&1
    cmp -s "pc/$name.bin" "back/$name.bin" || bad_data=$((bad_data + 1))
  done
  lost=$((lost + missing))
  [ $missing = 0 ] || trials_lost=$((trials_lost + 1))
done
echo "two imports through $LOOP and its file, $TRIALS trials: $trials_lost trials lost claimed files ($lost), $refused imports refused, $unclear without a clear line, $bad_data files with other data"
[ $lost = 0 ] || fail "claimed files lost"
[ $bad_data = 0 ] || fail "files overwritten"

checks_done "locks_loop"
