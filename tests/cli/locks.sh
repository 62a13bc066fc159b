#!/usr/bin/env bash
# Two programs on one image: every command holds a lock on its target for
# its run (shared for reading, exclusive for writing). A writer is refused
# at once while another holds the image, or waits with --wait; two imports
# at once into one zonari lose no file.
# Usage: locks.sh PATH_TO_ZXFT [TRIALS]
set -u
ZXFT=$(realpath "$1")
TRIALS=${2:-10}
command -v flock >/dev/null || { echo "skipped: flock (util-linux) is not installed"; exit 77; }
T=$(mktemp -d)
HOLDER=""
cleanup() { [ -n "$HOLDER" ] && release; rm -rf "$T"; }
trap cleanup EXIT
cd "$T"
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../support/check_helpers.sh"

fresh_volume() {
  rm -f vol.img
  "$ZXFT" create vol.img --chs 100/8/32 >/dev/null && "$ZXFT" init vol.img --yes >/dev/null ||
    { echo "could not make a volume"; exit 1; }
}
# Twenty PC files per writer, all for zonari A (the first letter names it).
mkdir pc
for i in $(seq -w 1 40); do head -c 600 /dev/urandom >"pc/a$i.bin"; done
first=(pc/a0[1-9].bin pc/a1?.bin pc/a20.bin)
second=(pc/a2[1-9].bin pc/a3?.bin pc/a40.bin)

# hold MODE: another program holds vol.img (flock -s shared, -x exclusive)
# until release; the lock is the same flock(2) the commands take.
hold() {
  # -o: the lock stays with flock itself, so that ending it lets go; the
  # shell it starts becomes the sleep and tells its pid.
  flock -o "$1" vol.img -c 'echo held $$; exec sleep 60' >held.txt 2>&1 &
  HOLDER=$!
  for _ in $(seq 50); do grep -q held held.txt 2>/dev/null && return; sleep 0.1; done
  fail "the lock could not be taken"
}
release() {
  local sleeper
  sleeper=$(awk '/^held/ { print $2 }' held.txt 2>/dev/null)
  kill "$HOLDER" 2>/dev/null
  wait "$HOLDER" 2>/dev/null
  [ -n "$sleeper" ] && kill "$sleeper" 2>/dev/null
  HOLDER=""
}

fresh_volume
cp vol.img before.img
# --- an exclusive lock elsewhere: writers and readers are refused at once
hold -x
for cmd in "import vol.img pc/a01.bin" "erase vol.img A:0 --yes" "init vol.img --yes" \
           "write vol.img other.raw --yes" "ls vol.img" "info vol.img"; do
  [ "$cmd" = "write vol.img other.raw --yes" ] && cp before.img other.raw
  start=$(date +%s)
  run "$cmd under an exclusive lock" 1 "$ZXFT" $cmd
  expect_err "$cmd under an exclusive lock" "vol.img is in use by another program."
  [ $(($(date +%s) - start)) -lt 5 ] || fail "$cmd waited without --wait"
done
cmp -s vol.img before.img || fail "a refused command changed the image"
release
# --- a shared lock elsewhere: readers go on, writers are refused
hold -s
run "ls beside a reader" 0 "$ZXFT" ls vol.img
run "import beside a reader" 1 "$ZXFT" import vol.img pc/a01.bin
expect_err "import beside a reader" "vol.img is in use by another program."
# --- --wait: the writer waits for the lock and then writes
"$ZXFT" import vol.img pc/a01.bin --wait >out 2>err &
waiter=$!
sleep 0.5
kill -0 "$waiter" 2>/dev/null || fail "import --wait did not wait: $(cat err)"
release
wait "$waiter" || fail "import --wait failed: $(cat err)"
"$ZXFT" ls vol.img A | grep -q '^a01 ' || fail "import --wait stored nothing"

# --- two imports of 20 files each into one zonari at once, TRIALS times:
# with --wait they take turns; no file is lost and no data overwritten.
lost=0 trials_lost=0 bad_data=0
for trial in $(seq "$TRIALS"); do
  fresh_volume
  "$ZXFT" import vol.img "${first[@]}" --wait >first.out 2>first.err &
  a=$!
  "$ZXFT" import vol.img "${second[@]}" --wait >second.out 2>second.err &
  b=$!
  wait "$a"; ra=$?
  wait "$b"; rb=$?
  [ $ra = 0 ] && [ $rb = 0 ] || fail "trial $trial: exits $ra and $rb: $(cat first.err second.err)"
  "$ZXFT" ls vol.img A >list.txt
  missing=0
  for f in pc/a*.bin; do
    name=$(basename "$f" .bin)   # stored without its extension
    grep -q "^$name " list.txt || { missing=$((missing + 1)); continue; }
    mkdir -p back && rm -f "back/$name.bin"
    "$ZXFT" export vol.img "A:$name" --bin -C back >/dev/null 2>&1
    cmp -s "$f" "back/$name.bin" || bad_data=$((bad_data + 1))
  done
  lost=$((lost + missing))
  [ $missing = 0 ] || trials_lost=$((trials_lost + 1))
done
echo "two imports of 20 files, $TRIALS trials: $trials_lost trials lost files ($lost of $((TRIALS * 40))), $bad_data files with other data"
[ $lost = 0 ] || fail "files lost"
[ $bad_data = 0 ] || fail "files overwritten"

[ $fails = 0 ] && echo "locks: all passed"
exit $((fails > 0))
