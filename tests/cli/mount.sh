#!/usr/bin/env bash
# zxft mount over FUSE: a RAW image, an HDF from createhdf, an HDF256 and an
# 8-bit drive on a loop device, each shown as folders whose files are
# exactly those ls lists, byte-equal to what export writes of each, in
# whole and in random slices. With --rw, files copied into import/ give the
# volume import gives, with its refusals; rm erases a file, closing the gap as erase --compact does;
# import is refused while the folder is mounted; a mount killed during
# copies leaves a volume that lists and exports.
# Needs root on Linux with /dev/fuse; skips (77) otherwise.
set -u
here=$(dirname "$(realpath "$0")")
source "$here/../support/files_interop_helpers.sh"
# Every check counts; the helpers' fail would end the script at the first.
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
ZXFT=$(realpath "${1:?path of zxft}")
need_loop_devices
[ -c /dev/fuse ] || { echo "SKIP: no /dev/fuse"; exit 77; }
need fusermount3 mountpoint createhdf zmakebas pasmo python3
"$ZXFT" mount /nonexistent/zxft.img /nonexistent 2>&1 | grep -q "cannot mount" && { echo "SKIP: this zxft is built without FUSE"; exit 77; }
in_loop_workdir
mkdir mnt
MOUNTS=("$T/mnt")

# --- the PC files: a tape of three blocks' files, a screen, snapshots
printf '10 PRINT "HELLO"\n' > rocket.bas
zmakebas -a 10 -n Rocket -o rocket.tap rocket.bas
printf 'org 32768\nret\n' > code.asm
pasmo --tap code.asm code.tap
printf '10 PRINT 2\n' > menu.bas
zmakebas -n menu -o menu.tap menu.bas
cat rocket.tap code.tap menu.tap > multi.tap
head -c 6912 /dev/urandom > screen.scr
head -c 6912 /dev/urandom > second.scr
printf 'org 32768\nld a,2\nout (254),a\njr 32768\n' > snap.asm
pasmo snap.asm snap.bin
make_sna game.sna snap.bin
make_z80v1 vee.z80 snap.bin
head -c 60000 /dev/urandom > big.bin          # longer than 48K: refused
head -c 100 /dev/urandom > notes.doc          # no kind import knows

# mounted: waits until mnt is a mount point (a background mount returns then).
mounted() {
  local _
  for _ in $(seq 50); do mountpoint -q mnt && return 0; sleep 0.1; done
  return 1
}
unmount() { fusermount3 -u mnt 2>/dev/null || umount -l mnt 2>/dev/null; }

# check_view NAME TARGET [--bin] [OPTS...]: mounts TARGET read-only and
# compares what the folder shows with ls and export (of --bin with --bin);
# OPTS address the volume.
check_view() {
  local name=$1 target=$2 bin=""
  shift 2
  [ "${1:-}" = --bin ] && { bin=--bin; shift; }
  rm -rf exp && mkdir exp
  run "$name: mount" 0 "$ZXFT" mount "$target" mnt $bin "$@"
  mountpoint -q mnt || { fail "$name: not mounted: $(cat err)"; return; }
  # Each file of each catalogue that ls lists, exported alone.
  local want="" z n k
  for z in A B C D E F G H I J K L M N O P Q R S T U V W X Y Z 0 1 2 3 4 5 6 7 8 9; do
    n=$("$ZXFT" ls "$target" "$z" --json "$@" | python3 -c 'import json,sys; print(len(json.load(sys.stdin)["entries"]))')
    for k in $(seq 0 $((n - 1))); do
      mkdir -p "exp/$z/$k"
      "$ZXFT" export "$target" "$z:$k" -C "exp/$z/$k" $bin "$@" >/dev/null || fail "$name: export $z:$k"
      want+="$z/$(ls "exp/$z/$k")"$'\n'
    done
  done
  [ -n "$want" ] || fail "$name: the volume holds no files to compare"
  local got
  got=$(cd mnt && find . -type f | sed 's|^\./||' | sort)
  expect_eq "$got" "$(printf %s "$want" | sort)" "$name: the files of the folder"
  [ "$(find mnt -mindepth 1 -maxdepth 1 -type d | wc -l)" = 36 ] || fail "$name: not 36 zonari folders"
  # Whole files, random slices and the sizes before any read.
  python3 - "$name" <<'EOF' || fail "$name: the files' bytes"
import os, random, sys
bad = 0
for z in sorted(os.listdir("exp")):
    for k in os.listdir(os.path.join("exp", z)):
        d = os.path.join("exp", z, k)
        f = os.listdir(d)[0]
        want = open(os.path.join(d, f), "rb").read()
        path = os.path.join("mnt", z, f)
        if os.stat(path).st_size != len(want):
            print(sys.argv[1], path, "size", os.stat(path).st_size, "want", len(want)); bad += 1
        fd = os.open(path, os.O_RDONLY)
        rng = random.Random(path)
        slices = [(0, len(want) + 10), (len(want) - 1, 5), (len(want), 3)]
        slices += [(rng.randrange(len(want)), rng.randrange(1, 70000)) for _ in range(12)]
        for off, n in slices:
            if os.pread(fd, n, off) != want[off:off + n]:
                print(sys.argv[1], path, "slice", off, n); bad += 1
        os.close(fd)
sys.exit(1 if bad else 0)
EOF
  # The free space of a zonari, as ls says it.
  expect_eq "$(python3 -c 'import os; print(os.getxattr("mnt/S", "user.zxft.free").decode())')" \
    "$("$ZXFT" ls "$target" S "$@" | tail -1)" "$name: user.zxft.free"
  # Nothing changes in a read-only folder.
  cp screen.scr mnt/S/ 2>/dev/null && fail "$name: a copy into a read-only folder"
  # Its files are opened by the kernel alone: the mount itself must refuse
  # a write into one, and the bytes stay as they were.
  local one before
  one=$(find mnt -type f | head -1)
  before=$(cksum <"$one")
  echo x >> "$one" 2>/dev/null && fail "$name: a write into a file of a read-only folder"
  : > "$one" 2>/dev/null && fail "$name: a truncation of a file of a read-only folder"
  expect_eq "$(cksum <"$one")" "$before" "$name: a file of a read-only folder after refused writes"
  unmount
  mountpoint -q mnt && fail "$name: still mounted after fusermount3 -u"
}

# --- each format, read-only
fill() { "$ZXFT" import "$@" multi.tap screen.scr second.scr game.sna vee.z80 >/dev/null || fail "fill $1"; }
"$ZXFT" create raw.img --chs 60/8/32 >/dev/null && "$ZXFT" init raw.img --yes >/dev/null || fail "raw volume"
createhdf -v 1.1 60 8 32 card.hdf >/dev/null && "$ZXFT" init card.hdf --yes >/dev/null || fail "HDF volume"
createhdf -c -v 1.1 60 8 32 card256.hdf >/dev/null && "$ZXFT" init card256.hdf --yes >/dev/null ||
  fail "HDF256 volume"
cp raw.img fresh.img
for v in raw.img card.hdf card256.hdf; do fill "$v"; check_view "$v" "$v"; done
check_view "raw.img --bin" raw.img --bin
truncate -s $((100 * 8 * 32 * 512)) drive.img
dev=$(attach drive.img) || { echo "FAIL: no loop device could be attached"; exit 1; }
EIGHT="--format hdf256 --chs 100/8/32"
"$ZXFT" init "$dev" $EIGHT --yes >/dev/null || fail "8-bit drive volume"
fill "$dev" $EIGHT
check_view "8-bit drive" "$dev" $EIGHT

# --- a non-volume is refused, nothing mounted
head -c $((2048 * 512)) /dev/zero > zero.raw
run "a non-volume" 1 "$ZXFT" mount zero.raw mnt
expect_err "a non-volume" "not a Zonari DoS volume"
mountpoint -q mnt && { fail "a non-volume was mounted"; unmount; }

# --- a damaged volume mounts read-only, with a warning
cp fresh.img damaged.img
cyl=$("$ZXFT" ls damaged.img --json | python3 -c 'import json,sys; print(json.load(sys.stdin)["zonaris"][0]["startCylinder"])')
put damaged.img $((cyl * 8 * 32 * 512)) '\x01\x00'   # zonari A's NextFree inside its catalogue
run "a damaged volume" 0 "$ZXFT" mount damaged.img mnt --rw
expect_err "a damaged volume" "warning: zonari A: next free sector 1 lies in the catalogue; the volume is mounted read-only"
[ -e mnt/import ] && fail "a damaged volume has an import folder"
rm mnt/A/* 2>/dev/null
cp damaged.img damaged.before
unmount
cmp -s damaged.img damaged.before || fail "a damaged volume was changed"

# --- --rw: copies into import/ against zxft import into a copy. Each row:
# the file and the exit code of its cp.
rows=("multi.tap 0" "screen.scr 0" "game.sna 0" "vee.z80 0" "big.bin 1" "notes.doc 1" "second.scr 0")
cp fresh.img a.img
cp fresh.img b.img
files=()
for row in "${rows[@]}"; do files+=("${row%% *}"); done
"$ZXFT" import b.img "${files[@]}" >/dev/null 2>import.err
"$ZXFT" mount a.img mnt --rw --foreground 2>mount.log &
server=$!
mounted || fail "--rw: not mounted: $(cat mount.log)"
for row in "${rows[@]}"; do
  set -- $row
  cp "$1" mnt/import/ 2>cp.err
  expect_eq "$?" "$2" "--rw: cp $1 exit ($(cat cp.err))"
done
expect_eq "$(ls mnt/import)" "" "--rw: import/ after the copies"
[ -f mnt/M/menu.tap ] && [ -f mnt/S/second.tap ] || fail "--rw: the imported files are not shown"
run "import while mounted --rw" 1 "$ZXFT" import a.img screen.scr
expect_err "import while mounted --rw" "a.img is in use by another program."
# What the folder never does.
mkdir mnt/A/new 2>/dev/null && fail "--rw: mkdir"
mv mnt/S/screen.tap mnt/S/other.tap 2>/dev/null && fail "--rw: rename"
echo x >> mnt/S/screen.tap 2>/dev/null && fail "--rw: a write into an existing file"
cp screen.scr mnt/S/ 2>/dev/null && fail "--rw: a copy beside import/"
unmount
wait "$server" || fail "--rw: the mount ended with $?"
cmp -s a.img b.img || fail "--rw: the volume differs from zxft import's"
# The refusals, in import's words.
expect_eq "$(grep -v -e ': imported ' -e ': not erased ' mount.log | sed 's/^zxft mount: /zxft import: /')" "$(cat import.err)" \
  "--rw: the refusals"

# --- rm of a file that is not its catalogue's last is erase --compact of
# it; rm of the last file is erase of it
"$ZXFT" mount a.img mnt --rw || fail "--rw in the background"
mounted || fail "--rw in the background: not mounted"
rm mnt/S/screen.tap || fail "rm of a file that is not its zonari's last"
[ -e mnt/S/screen.tap ] && fail "rm with compaction: the file is still shown"
[ -f mnt/S/second.tap ] || fail "rm with compaction: the file after it is gone"
rm mnt/S/second.tap || fail "rm of the last file"
[ -e mnt/S/second.tap ] && fail "rm: the file is still shown"
unmount
sleep 0.3
"$ZXFT" erase b.img S:0 --compact --yes >/dev/null || fail "erase --compact S:0 of the copy"
"$ZXFT" erase b.img S:0 --yes >/dev/null || fail "erase S:0 of the copy"
cmp -s a.img b.img || fail "rm: the volume differs from zxft erase's"

# --- a mount killed with -9 during copies leaves a sound volume
cp fresh.img k.img
"$ZXFT" mount k.img mnt --rw --foreground 2>/dev/null &
server=$!
mounted || fail "kill: not mounted"
( for i in $(seq 20); do cp multi.tap "mnt/import/m$i.tap" 2>/dev/null || break; done ) &
copier=$!
sleep 0.2
kill -9 "$server"
wait "$copier" 2>/dev/null
wait "$server" 2>/dev/null
umount -l mnt 2>/dev/null || fusermount3 -uz mnt 2>/dev/null
for z in R C M; do
  "$ZXFT" ls k.img "$z" >/dev/null || fail "kill: ls $z of the volume left"
done
rm -rf kexp
"$ZXFT" export k.img '*' --bin -C kexp >/dev/null || fail "kill: export of the volume left"
# Sound, or only leaked: the trace a cut import may leave.
"$ZXFT" check k.img >check.out 2>&1 || fail "kill: check of the volume left: $(cat check.out)"

checks_done mount
