#!/usr/bin/env bash
# zxft plan, init, guess and erase as a user runs them.
set -u
source "$(dirname "$(realpath "$0")")/../support/check_helpers.sh"
Z="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
in_workdir

# --- plan: the figures of 980/8/32
out=$("$Z" plan --chs 980/8/32)
expect_eq "$(echo "$out" | sed -n 1p)" "A -  7424 KB   960" "plan row A"
expect_eq "$(echo "$out" | sed -n 2p)" "B -  7552 KB   976" "plan row B"
expect_eq "$(echo "$out" | sed -n 36p)" "9 -  1792 KB   224" "plan row 9"
expect_eq "$(echo "$out" | sed -n '37,40p' | tr '\n' '|')" \
  "Total disk capacity: 125440 KB|Place for Zonaris: 125312 KB|Total sizes, KB: 125184|Free: 128|" \
  "plan totals"
expect_eq "$("$Z" plan --chs 980/8/32 --format hdf256 | sed -n '1p;40p' | tr '\n' '|')" \
  "A -  3712 KB   480|Free: 64|" "plan hdf256"
expect_eq "$("$Z" plan --chs 980/8/32 --data-at 3 | sed -n 38p)" "Place for Zonaris: 125056 KB" \
  "plan --data-at"
expect_eq "$("$Z" plan --chs 980/8/32 --table | sed -n '1,2p' | tr '\n' '|')" "A 58 60|B 59 61|" \
  "plan --table"
"$Z" plan >/dev/null 2>&1; expect_eq "$?" 2 "plan without --chs"
"$Z" plan --chs 980/8/32 --data-at 0 >/dev/null 2>&1; expect_eq "$?" 2 "plan --data-at 0"
# A malformed option beside a TARGET is a usage error too, and nothing is written.
: > u.img
for cmd in "plan u.img --chs 980/8" "plan u.img --format hdf512" "init u.img --chs 980x8x32 --yes" \
           "init u.img --format hdf512 --yes"; do
  "$Z" $cmd >/dev/null 2>&1; expect_eq "$?" 2 "$cmd"
done
expect_eq "$(stat -c %s u.img)" 0 "usage errors write nothing"

# --- init: a plan larger than its image is refused, unless the image may grow
"$Z" create fit.img --chs 980/8/32 >/dev/null
"$Z" init fit.img --format raw --chs 1000/8/32 --yes >out.txt 2>err.txt
expect_eq "$?" 1 "init of a plan past the image"
grep -qF "the zonaris reach up to sector 255744, the image holds 250880 sectors" err.txt ||
  fail "init past the image names both sizes: $(cat err.txt)"
grep -qF "Init: The zonaris reach past the end of the image. Nothing was written." err.txt ||
  fail "init past the image: $(cat err.txt)"
cmp -s fit.img <(head -c $((250880 * 512)) /dev/zero) || fail "init past the image wrote"
"$Z" init fit.img --format raw --chs 980/8/32 --yes >/dev/null || fail "init of the image's own geometry"
expect_eq "$(stat -c %s fit.img)" $((250880 * 512)) "init keeps the image's size"
for chs in 0/8/32 10/0/32 10/8/0 65536/1/1 10/256/1 10/1/256; do
  "$Z" init fit.img --chs $chs --grow --yes >/dev/null 2>err.txt
  expect_eq "$?" 1 "init --chs $chs"
  grep -qF "Error: The geometry needs 1 to 65535 cylinders" err.txt || fail "init --chs $chs: $(cat err.txt)"
  "$Z" plan --chs $chs >/dev/null 2>&1
  expect_eq "$?" 1 "plan --chs $chs"
done
expect_eq "$(stat -c %s fit.img)" $((250880 * 512)) "refused geometries write nothing"

# --- init: asks first, writes the table twice and the catalogues
: > a.img
"$Z" init a.img --format raw --chs 980/8/32 </dev/null >/dev/null 2>err.txt
expect_eq "$?" 1 "init without --yes and no terminal"
expect_eq "$(stat -c %s a.img)" 0 "nothing written without --yes"
grep -q "DATA LOSS DANGER!: Are you sure?" err.txt || fail "init question on stderr"
out=$("$Z" init a.img --format raw --chs 980/8/32 --grow --yes) || fail "init raw"
echo "$out" | grep -qx "A: cylinder 1, sector 256, 61 CAT sectors, 14848 sectors" || fail "init says what it wrote"
expect_eq "$(echo "$out" | tail -1)" "Zonaris written." "init end text"
expect_eq "$(hex_at a.img 0 18)" "4101003d003a000000000000423b003e003b" "raw table"
cmp -s <(head -c 512 a.img) <(tail -c +1025 a.img | head -c 512) || fail "raw table copy at 1024"
expect_eq "$(hex_at a.img 131072 8)" "3d00003a3d410100" "raw A header"
# The grown image holds every zonari whole: the last one takes files.
# (The default plan of 980/8/32 ends with zonari 9 at cylinder 978.)
expect_eq "$(stat -c %s a.img)" $((979 * 8 * 32 * 512)) "init --grow makes the image hold the zonaris"
head -c 700 /dev/urandom > 9.bin
cp a.img grown.img
expect_eq "$("$Z" import grown.img 9.bin 2>&1)" "9.bin: bytes 9 -> 9:9" "import into the last zonari of a grown image"

# --- the same layout through plan --table and init --plan
"$Z" plan --chs 980/8/32 --table > plan.txt
: > b.img
"$Z" init b.img --format raw --chs 980/8/32 --plan plan.txt --grow --yes >/dev/null || fail "init --plan"
cmp -s a.img b.img || fail "plan --table fed to init --plan writes the same layout"
sed -i 's/^A 58 60$/A 57 10/' plan.txt
: > c.img
"$Z" init c.img --format raw --chs 980/8/32 --plan plan.txt --grow --yes >/dev/null || fail "edited plan"
expect_eq "$(hex_at c.img 0 18)" "4101000b0039000000000000423a003e003b" "edited plan's table"
echo "Q 1 1" >> plan.txt
"$Z" init c.img --format raw --chs 980/8/32 --plan plan.txt --grow --yes >/dev/null 2>err.txt
expect_eq "$?" 1 "plan with a zonari twice"
grep -q "given twice" err.txt || fail "plan file error names the fault"

# --- HDF and HDF256 images: after the 128-byte header
head -c 128 /dev/zero > h.hdf
"$Z" init h.hdf --format hdf --chs 980/8/32 --grow --yes >/dev/null || fail "init hdf"
expect_eq "$(hex_at h.hdf 128 6)" "4101003d003a" "hdf table"
expect_eq "$(hex_at h.hdf 131200 8)" "3d00003a3d410100" "hdf A header"
head -c 128 /dev/zero > h256.hdf
"$Z" init h256.hdf --format hdf256 --chs 980/8/32 --grow --yes >/dev/null || fail "init hdf256"
expect_eq "$(hex_at h256.hdf 128 12)" "4101003d003a423b003e003b" "hdf256 table"
expect_eq "$(hex_at h256.hdf 350 2)" "4a52" "hdf256 8-bit mark"
expect_eq "$(hex_at h256.hdf 640 6)" "4101003d003a" "hdf256 table copy"
expect_eq "$(hex_at h256.hdf 65664 8)" "3d00003a3d410100" "hdf256 A header"

# --- guess
# The cylinders follow from the image's sector count, as the main window
# shows them after the browser: init grew the image to the end of zonari 9,
# 979 cylinders of the 980 planned.
out=$("$Z" guess a.img --format raw --chs 980/16/63) || fail "guess"
expect_eq "$out" "$(printf '256 guess... \nGeometry: 979/8/32')" "guess output"
head -c 1048576 /dev/zero > blank.img
out=$("$Z" guess blank.img --format raw --chs 10/8/32); rc=$?
expect_eq "$rc" 1 "guess on a blank image"
expect_eq "$(echo "$out" | head -1)" "Not guessed." "not guessed text"
: > s17.img
"$Z" init s17.img --format raw --chs 100/4/17 --grow --yes >/dev/null || fail "init 17 x 4"
expect_eq "$("$Z" guess s17.img --format raw --chs 100/8/32 | tail -1 | cut -d/ -f2-)" "4/17" "guess 17 x 4"

# --- erase: two files stored in zonari A the way an import stores them
entry() {  # image, slot, name (15 chars), FileStart low byte
  local at=$((131072 + 512 + 32 * $2))
  put "$1" "$at" '\003'
  put "$1" $((at + 1)) "$(printf '%-15s' "$3")"
  put "$1" $((at + 16)) '\000\002\000\200\000\200'      # Length 512, Param1, Param2
  put "$1" $((at + 22)) "\\$(printf '%03o' "$4")\\000\\001"   # FileStart, FileSectors 1
}
entry a.img 0 one 61
entry a.img 1 two 62
put a.img 131072 '\077'                                      # NextFree 63
cp a.img before.img
"$Z" erase a.img A:1 --format raw --chs 980/8/32 </dev/null >/dev/null 2>&1
expect_eq "$?" 1 "erase without --yes and no terminal"
cmp -s a.img before.img || fail "erase without --yes changed the image"
"$Z" erase a.img A:one --format raw --chs 980/8/32 --yes >out.txt 2>err.txt
expect_eq "$?" 1 "erase of a file that is not the last"
expect_eq "$(cat err.txt)" "zxft erase: one            : Not last file!" "not last file message"
expect_eq "$(cat out.txt)" "0 files erased." "nothing erased"
out=$("$Z" erase a.img A:1 A:0 --format raw --chs 980/8/32 --yes) || fail "erase last first"
expect_eq "$out" "2 files erased." "both erased"
expect_eq "$(hex_at a.img 131072 2)" "3d00" "NextFree back to CatSectors"
expect_eq "$(hex_at a.img $((131072 + 513)) 1)" "00" "entry cleared"
"$Z" erase a.img A:0 --format raw --chs 980/8/32 --yes >/dev/null 2>&1
expect_eq "$?" 1 "erase of a slot that holds nothing"
cmp -s <(head -c 512 a.img) <(head -c 512 b.img) || fail "erase leaves the table alone"

checks_done layout
