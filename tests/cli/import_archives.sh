#!/usr/bin/env bash
# Archives as import sources, made here with zip, tar and gzip: each is
# imported into a fresh volume and compared with importing the same files
# one by one from the folder they were packed from: the same volume bytes
# and the same lines, but for the "ARCHIVE:" before each name. Damaged and
# cut archives keep the members before the damage; a member named to leave
# the archive writes nothing on the PC; -r walks a tree in name order; a
# FIFO named is read as a stream, one with no writer is refused at once.
# Usage: import_archives.sh PATH_TO_ZXFT
set -u
Z=$(realpath "$1")
src=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../support/check_helpers.sh
. "$src/tests/support/check_helpers.sh"
need zip unzip tar gzip zmakebas python3 timeout mkfifo
in_workdir

initialised_volume "$Z" blank.img

# The files, in folders of src/: programs of several names (the zonari is
# the header's), plain files and a screen (named by the file), odd names.
mkdir -p src/games/arcade src/tools 'src/odd dir'
printf '10 PRINT "HI"\n20 GOTO 10\n' > p.bas
tape() { zmakebas -a 10 -n "$1" -o "src/$2" p.bas || fail "zmakebas $2"; }
tape rocket rocket.tap
tape apple games/apple.tap
tape zebra games/arcade/zebra.tap
tape kite 'odd dir/a kite.tap'
tape dash 'odd dir/-dash.tap'
tape quote "odd dir/it's.tap"
tape naïve 'odd dir/naïve.tap'
head -c 6912 /dev/urandom > src/tools/screen.scr
head -c 3000 /dev/urandom > src/tools/mcode.bin
head -c 40000 /dev/zero > src/tools/zeros.bin
echo notes > src/notes.doc
tape up up.tap
mv src/up.tap .          # packed from src/ as ../up.tap
cd src || exit 1
members=(rocket.tap games/apple.tap games/arcade/zebra.tap 'odd dir/a kite.tap' 'odd dir/-dash.tap'
         "odd dir/it's.tap" 'odd dir/naïve.tap' tools/screen.scr tools/mcode.bin tools/zeros.bin notes.doc)
zip -q -9 ../deflated.zip "${members[@]}" || fail "zip"
zip -q -0 ../stored.zip "${members[@]}" || fail "zip -0"
# Folders as their own entries, stored and deflated members mixed.
zip -q -r ../folders.zip games tools || fail "zip -r"
tar cf ../plain.tar "${members[@]}" || fail "tar"
tar czf ../gzipped.tgz "${members[@]}" || fail "tar z"
tar cf - games tools | gzip -9 > ../gzipped.tar.gz || fail "tar | gzip"
# An archive inside an archive is passed over; the files around it are not.
zip -q ../inner.zip rocket.tap || fail "inner zip"
cp ../inner.zip inner.zip
zip -q ../outer.zip games/apple.tap inner.zip rocket.tap || fail "outer zip"
rm inner.zip
# Names that try to leave the archive: ../ and an absolute path.
zip -q ../escape.zip ../up.tap rocket.tap || fail "zip ../"
tar cPf ../escape.tar ../up.tap "$T/src/rocket.tap" || fail "tar -P"
cd .. || exit 1

# check WHAT ARCHIVE RC [MEMBER...]: ARCHIVE into a fresh volume exits RC
# and gives the volume and the lines of importing MEMBER... one by one from
# src/. Lines that only an archive gives are taken out first (AWAY, a
# pattern of grep -E) and must be there when given.
check() {
  local what=$1 arch=$2 rc=$3 got
  shift 3
  cp blank.img a.img
  cp blank.img b.img
  "$Z" import a.img "$arch" >a.out 2>a.err
  got=$?
  : >b.out
  : >b.err
  if [ $# -gt 0 ]; then (cd src && "$Z" import ../b.img "$@" >../b.out 2>../b.err); fi
  [ "$got" = "$rc" ] || fail "$what: exit $got, want $rc: $(cat a.err)"
  cmp -s a.img b.img || fail "$what: the volume differs from the files imported one by one"
  expect_eq "$(sed "s|^$arch:||" a.out)" "$(cat b.out)" "$what: stdout"
  expect_eq "$( (grep -vE "${AWAY:-^$}" a.err || true) | sed "s|$arch:||")" "$(cat b.err)" "$what: stderr"
  [ -z "${AWAY:-}" ] || grep -qE "$AWAY" a.err || fail "$what: stderr lacks /$AWAY/: $(cat a.err)"
}

# The archive's order is the order of the lines; zip and tar list it.
listed() { if [[ $1 == *.zip ]]; then unzip -Z1 "$1"; else tar tf "$1"; fi | grep -v '/$'; }

for arch in deflated.zip stored.zip folders.zip plain.tar gzipped.tgz gzipped.tar.gz; do
  mapfile -t order < <(listed "$arch")
  # notes.doc is of no kind: skipped in both runs, with exit 1.
  rc=0
  for m in "${order[@]}"; do [[ $m == *.doc ]] && rc=1; done
  AWAY='' check "$arch" "$arch" "$rc" "${order[@]}"
done
expect_eq "$(grep -c . <(listed stored.zip))" "11" "the stored zip holds every member"
AWAY='inner\.zip: an archive inside an archive is not opened' check "archive in archive" outer.zip 1 games/apple.tap rocket.tap

# Escaping names: imported under their file names, and nothing on the PC
# changes but the volume.
sums() {
  find "$T" -path "$T/a.*" -prune -o -path "$T/b.*" -prune -o -path "$T/before.sums" -prune -o -type f -print0 |
    sort -z | xargs -0 md5sum
}
sums > before.sums
AWAY='' check "zip member ../" escape.zip 0 ../up.tap rocket.tap
AWAY='' check "tar members ../ and absolute" escape.tar 0 ../up.tap "$T/src/rocket.tap"
sums | cmp -s - before.sums || fail "an escaping member changed a file on the PC"
expect_eq "$(find "$T" -newer before.sums -type f ! -name 'a.*' ! -name 'b.*' | wc -l)" "0" "files made by the import"

# A drive letter names no folder: C:dl.bin is the file dl.bin.
cp src/tools/mcode.bin 'C:dl.bin'
zip -q drive.zip 'C:dl.bin'
cp blank.img a.img
run "drive letter" 0 "$Z" import a.img drive.zip
expect_out "drive letter" "drive.zip:C:dl.bin: bytes dl -> D:dl"

# Damage: a bad CRC in the third member (stored, so the flipped byte is its
# data) keeps the two before it and stops there; a zip cut inside its
# third member keeps the two before; a cut tar and a gzip stream with a bad
# CRC are told by name.
offset_of() {  # offset_of ZIP N: where the Nth member's local header begins
  python3 -c 'import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).infolist()[int(sys.argv[2])].header_offset)' "$@"
}
python3 - stored.zip badcrc.zip "$(offset_of stored.zip 2)" <<'EOF' || fail "bad crc"
import struct, sys
b = bytearray(open(sys.argv[1], 'rb').read())
at = int(sys.argv[3])
n, e = struct.unpack_from('<HH', b, at + 26)
b[at + 30 + n + e + 5] ^= 0xFF
open(sys.argv[2], 'wb').write(b)
EOF
AWAY='cannot read badcrc\.zip:games/arcade/zebra\.tap: ZIP bad CRC' check "bad CRC" badcrc.zip 1 rocket.tap games/apple.tap
head -c "$(( $(offset_of deflated.zip 2) + 40 ))" deflated.zip > cut.zip
AWAY='cannot read cut\.zip' check "cut zip" cut.zip 1 rocket.tap games/apple.tap
# plain.tar: rocket.tap in blocks 0-1, games/apple.tap in 2-3; cut inside the second.
head -c 1800 plain.tar > cut.tar
AWAY='cannot read cut\.tar' check "cut tar" cut.tar 1 rocket.tap
python3 -c 'import sys; b = bytearray(open("gzipped.tgz", "rb").read()); b[-6] ^= 0xFF; open("badcrc.tgz", "wb").write(b)'
AWAY='cannot read badcrc\.tgz: .*(incorrect data check|crc)' check "gzip CRC" badcrc.tgz 1
printf 'not an archive' > junk.zip
AWAY='cannot read junk\.zip' check "no archive" junk.zip 1

# A member longer than the volume could hold is not read whole: refused as
# a too long stream is, under a memory limit, and the members after it go in.
"$Z" create small.raw --chs 20/8/32 >/dev/null && "$Z" init small.raw --yes >/dev/null || fail "small volume"
head -c 50000000 /dev/zero > huge.bin
zip -q big.zip huge.bin && (cd src && zip -q ../big.zip rocket.tap) || fail "big zip"
memory=300000
grep -qa __asan_init "$Z" && memory=unlimited
( ulimit -v "$memory"; timeout 20 "$Z" import small.raw big.zip ) >out 2>err
expect_eq "$?" "1" "a member too long: exit"
expect_err "a member too long" "big.zip:huge.bin is longer than small.raw could hold (Error: Too long file!)"
expect_out "a member too long" "big.zip:rocket.tap: program rocket -> R:rocket"

# -r: a folder tree in the order of its names, as the same files named in
# that order; without -r a folder is refused as before.
mapfile -t tree < <(cd src && find games tools -type f | LC_ALL=C sort)
cp blank.img a.img
cp blank.img b.img
(cd src && "$Z" import -r ../a.img games tools >../a.out 2>&1) || fail "-r: $(cat a.out)"
(cd src && "$Z" import ../b.img "${tree[@]}" >../b.out 2>&1) || fail "one by one: $(cat b.out)"
cmp -s a.img b.img || fail "-r: the volume differs"
expect_eq "$(cat a.out)" "$(cat b.out)" "-r: lines"
(cd src && "$Z" import -r ../c.img games >/dev/null 2>&1)
cp blank.img a.img
run "a folder without -r" 1 "$Z" import a.img src/games
expect_err "a folder without -r" "skipped games: not a tape, screen, snapshot or plain file"
# A link back up the tree is not walked twice.
ln -s .. src/games/arcade/loop
cp blank.img a.img
run "a link loop" 1 timeout 20 "$Z" import -r a.img src/games
expect_err "a link loop" "a folder already walked"
rm src/games/arcade/loop

# An archive on standard input or through <(...) is known by its signature.
for arch in stored.zip gzipped.tgz plain.tar; do
  cp blank.img a.img
  cp blank.img b.img
  "$Z" import a.img - <"$arch" >a.out 2>a.err
  "$Z" import b.img "$arch" >b.out 2>b.err
  cmp -s a.img b.img || fail "$arch on standard input: the volume differs"
  expect_eq "$(sed 's|^-:||' a.out)" "$(sed "s|^$arch:||" b.out)" "$arch on standard input: lines"
  cp blank.img a.img
  timeout 20 "$Z" import a.img <(cat "$arch") >/dev/null 2>&1
  cmp -s a.img b.img || fail "$arch through <(...): the volume differs"
done

# A FIFO named on the command line: read as a stream, before the volume is
# locked. With a writer it is a tape (<(...) gives no kind: a tape, as on
# standard input); without one it ends at once, empty, and is refused.
cp blank.img a.img
cp blank.img b.img
run "a FIFO with a writer" 0 timeout 20 "$Z" import a.img <(cat src/rocket.tap)
"$Z" import b.img src/rocket.tap >/dev/null || fail "rocket.tap"
cmp -s a.img b.img || fail "a FIFO with a writer: the volume differs from the file's"
grep -qE '^/dev/fd/[0-9]+: program rocket -> R:rocket$' out || fail "a FIFO with a writer: $(cat out)"
mkfifo idle.tap
cp blank.img a.img
run "a FIFO without a writer" 1 timeout 20 "$Z" import a.img idle.tap src/rocket.tap
expect_err "a FIFO without a writer" "idle.tap is a FIFO that gave nothing (no writer)"
expect_out "a FIFO without a writer" "src/rocket.tap: program rocket -> R:rocket"
run "an endless FIFO" 1 timeout 20 "$Z" import blank.img <(yes)
expect_err "an endless FIFO" "Too long file!"
# While a FIFO waits for its writer's bytes, the volume is not locked (the
# test holds the writer's end open, and only it).
mkfifo slow.tap
exec 3<>slow.tap
cp blank.img a.img
( exec 3>&-; timeout 20 "$Z" import a.img slow.tap >slow.out 2>&1; echo $? > slow.rc ) &
sleep 1
run "the volume while a FIFO is read" 0 timeout 10 "$Z" import a.img src/games/apple.tap
cat src/rocket.tap >&3
exec 3>&-
wait
expect_eq "$(cat slow.rc)" "0" "the slow FIFO: $(cat slow.out)"
expect_eq "$(cat slow.out)" "slow.tap: program rocket -> R:rocket" "the slow FIFO's line"

checks_done "import archives"
