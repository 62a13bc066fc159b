#!/usr/bin/env bash
# zxft read, write, convert, create and size on files (a plain file stands
# in for a drive), and against createhdf and raw2hdf of fuse-emulator-utils.
# Usage: transfer.sh PATH_TO_ZXFT
set -u
ZXFT=$(realpath "$1")
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../support/check_helpers.sh"
in_workdir
need createhdf raw2hdf script
size_of() { stat -c %s "$1"; }
# bytes of a file at an offset, as hex
# the even-offset bytes of a file (what HDF256 keeps of each device sector)
even_bytes() { perl -e 'local $/; my $d = <STDIN>; print join("", map { substr($d, 2*$_, 1) } 0 .. length($d)/2 - 1)' <"$1"; }

# --- size
run "size" 0 "$ZXFT" size --chs 980/8/32
expect_out "size" "Sec. count set: 250880"
run "size wraps" 1 "$ZXFT" size --chs 65536/256/256
expect_out "size wraps" "Sec. count set: 0"
expect_err "size wraps" "4294967296 sectors do not fit"
run "size without chs" 2 "$ZXFT" size
run "size bad chs" 2 "$ZXFT" size --chs 1/2

# --- create
run "create hdf" 0 "$ZXFT" create a.hdf --chs 20/4/32
expect_out "create hdf" "Image file of 1310848 bytes created."
run "create hdf256" 0 "$ZXFT" create b.img --chs 2/2/32 --format hdf256
expect_out "create hdf256" "Image file of 32896 bytes created."
[ "$(hex_at b.img 8 1)" = 01 ] || fail "hdf256 flags"
run "create raw by name" 0 "$ZXFT" create c.raw --chs 2/2/32
expect_out "create raw by name" "Image file of 65536 bytes created."
# A geometry that describes no disk (a field 0, or wider than the header's)
# makes no image.
for chs in 0/8/32 2/0/32 2/8/0 65536/1/1 2/256/1 2/1/256; do
  run "create $chs" 1 "$ZXFT" create z.raw --chs $chs
  expect_err "create $chs" "Error: The geometry needs 1 to 65535 cylinders, 1 to 255 heads and 1 to 255 sectors per track. Nothing was written."
  [ ! -e z.raw ] || fail "create $chs made a file"
done
echo keep >keep.hdf
run "create wrapping geometry" 1 "$ZXFT" create keep.hdf --chs 65536/256/256 --yes
expect_err "create wrapping geometry" "Error: The geometry holds more than 4294967295 sectors."
[ "$(cat keep.hdf)" = keep ] || fail "a refused geometry touched the file"
run "create over a file without --yes" 1 "$ZXFT" create keep.hdf --chs 1/1/1
[ "$(cat keep.hdf)" = keep ] || fail "create replaced a file without asking"
run "create over a file with --yes" 0 "$ZXFT" create keep.hdf --chs 1/1/1 --yes
run "create without chs" 2 "$ZXFT" create x.hdf
run "create into a missing folder" 1 "$ZXFT" create no/such/dir.hdf --chs 1/1/1
expect_err "create into a missing folder" "Error: Save file failed."
# A 4 GiB blank image is a sparse file where the file system can leave holes:
# it takes (nearly) no room and no time.
run "create 4 GiB" 0 "$ZXFT" create big.hdf --chs 8192/16/64
expect_out "create 4 GiB" "Image file of 4294967424 bytes created."
[ "$(size_of big.hdf)" = 4294967424 ] || fail "create 4 GiB: $(size_of big.hdf) bytes"
if [ "$(stat -c %b big.hdf)" -gt 2048 ] && [ "$(stat -f -c %T .)" != msdos ]; then
  fail "create 4 GiB: $(stat -c %b big.hdf) blocks of room taken, the file is not sparse"
fi
[ -z "$(tail -c 4096 big.hdf | tr -d '\0')" ] || fail "create 4 GiB: the end of the file is not zeros"
rm -f big.hdf

# createhdf writes the same layout: header fields at the same offsets, zeros after
createhdf -v 1.0 -s 20 4 32 ref.hdf >/dev/null
[ "$(size_of ref.hdf)" = "$(size_of a.hdf)" ] || fail "create: size differs from createhdf"
for f in "0 11" "24 2" "28 1" "34 1"; do  # magic..offset, cylinders, heads, sectors
  set -- $f
  [ "$(hex_at a.hdf "$1" "$2")" = "$(hex_at ref.hdf "$1" "$2")" ] ||
    fail "create: header bytes at $1 differ from createhdf"
done
cmp -s <(tail -c +129 a.hdf) <(tail -c +129 ref.hdf) || fail "create: data differs from createhdf"

# --- read: a file stands in for the drive
head -c $((3000 * 512)) /dev/urandom >drive.bin
run "read raw" 0 "$ZXFT" read drive.bin r.raw
expect_out "read raw" "3000 sectors copied from drive into file of 1536000 bytes."
cmp -s drive.bin r.raw || fail "read raw: data differs"
[ ! -s err ] || fail "read: stderr not empty without a terminal: $(cat err)"
run "read hdf range" 0 "$ZXFT" read drive.bin r.hdf --format hdf --chs 10/2/32 --start 100 --count 2000
expect_out "read hdf range" "2000 sectors copied from drive into file of 1024128 bytes."
cmp -s <(tail -c +129 r.hdf) <(dd if=drive.bin bs=512 skip=100 count=2000 status=none) ||
  fail "read hdf: data differs"
[ "$(hex_at r.hdf 24 2)$(hex_at r.hdf 28 1)$(hex_at r.hdf 34 1)" = 0a000220 ] || fail "read hdf: geometry"
run "read hdf256" 0 "$ZXFT" read drive.bin r256.hdf --format hdf256 --count 1000
expect_out "read hdf256" "1000 sectors copied from drive into file of 256128 bytes."
cmp -s <(tail -c +129 r256.hdf) <(head -c 512000 drive.bin >d1000 && even_bytes d1000) ||
  fail "read hdf256: not the even bytes"
run "read past the end" 1 "$ZXFT" read drive.bin end.raw --start 2990 --count 50
expect_out "read past the end" "10 sectors copied from drive into file of 5120 bytes."
expect_err "read past the end" "the source ended after 10 of 50 sectors"
run "read from a missing drive" 1 "$ZXFT" read nothing.bin x.raw
# Neither a block device nor a file: opening it fails as "Open Image file" does.
expect_err "read from a missing drive" "zxft read: cannot read nothing.bin: No such file or directory"
[ ! -e x.raw ] || fail "read from a missing drive created the image"
run "read onto itself" 1 "$ZXFT" read drive.bin drive.bin --yes
cmp -s drive.bin r.raw || fail "read onto itself damaged the drive"
run "read bad count" 2 "$ZXFT" read drive.bin x.raw --count 4294967296

# --- write: images onto a file standing in for the drive
head -c $((4096 * 512)) /dev/zero >card.bin
run "write without --yes" 1 "$ZXFT" write r.raw card.bin
expect_err "write without --yes" "DATA LOSS DANGER!: Are you sure?"
cmp -s card.bin <(head -c $((4096 * 512)) /dev/zero) || fail "write without --yes wrote"
run "write raw at 2048" 0 "$ZXFT" write r.raw card.bin --start 2048 --count 1000 --yes --verify
expect_out "write raw at 2048" "512000 bytes (1000 sectors ) written to drive.
Verified 1000 sectors."
cmp -s <(dd if=card.bin bs=512 skip=2048 count=1000 status=none) <(head -c 512000 r.raw) ||
  fail "write raw: not at byte 1048576"
cmp -s <(head -c 1048576 card.bin) <(head -c 1048576 /dev/zero) || fail "write raw: before the start"
run "write hdf256 of 1000 with count 5000" 0 "$ZXFT" write r256.hdf card.bin --format hdf256 --count 5000 --yes --verify
expect_out "write hdf256 of 1000 with count 5000" "512000 bytes (1000 sectors ) written to drive.
Verified 1000 sectors."
cmp -s <(head -c 512000 card.bin >c1000 && even_bytes c1000) <(tail -c +129 r256.hdf) ||
  fail "write hdf256: even bytes"
[ "$(od -A n -t x1 -j 1 -N 1 card.bin | tr -d ' ')" = 00 ] || fail "write hdf256: odd byte not zero"
head -c 1000 /dev/urandom >ragged.raw
run "write ragged image" 0 "$ZXFT" write ragged.raw card.bin --yes
expect_out "write ragged image" "512 bytes (1 sectors ) written to drive."
expect_err "write ragged image" "the last 488 bytes of ragged.raw make no whole sector"
head -c 100 /dev/urandom >short.hdf
run "write image shorter than its header" 0 "$ZXFT" write short.hdf card.bin --format hdf --yes
expect_out "write image shorter than its header" "0 bytes (0 sectors ) written to drive."
expect_err "write image shorter than its header" "shorter than its 128-byte header"
run "write a missing image" 1 "$ZXFT" write none.raw card.bin --yes
expect_err "write a missing image" "zxft write: cannot read none.raw: No such file or directory"
# A write that does not fit the drive is refused whole, with both sizes.
head -c $((1024 * 1024)) /dev/zero >small.bin
head -c $((4 * 1024 * 1024)) /dev/urandom >four.raw
run "write 4 MiB onto 1 MiB" 1 "$ZXFT" write four.raw small.bin --yes
expect_err "write 4 MiB onto 1 MiB" "needs 8192 sectors (4194304 bytes), the drive holds 2048 sectors (1048576 bytes). Nothing was written."
[ ! -s out ] || fail "write 4 MiB onto 1 MiB: an end text '$(cat out)'"
cmp -s small.bin <(head -c $((1024 * 1024)) /dev/zero) || fail "write 4 MiB onto 1 MiB wrote"
run "write past the end from a start" 1 "$ZXFT" write four.raw small.bin --start 2000 --count 49 --yes
run "write up to the last sector" 0 "$ZXFT" write four.raw small.bin --start 2000 --count 48 --yes
expect_out "write up to the last sector" "24576 bytes (48 sectors ) written to drive."
[ "$(size_of small.bin)" = $((1024 * 1024)) ] || fail "write: the stand-in grew"
# Only files and drives are targets; anything else is refused by its kind.
mkfifo fifo
python3 -c 'import socket,sys; s=socket.socket(socket.AF_UNIX); s.bind(sys.argv[1])' sock 2>/dev/null
for t in "/dev/zero:a character device" "/dev/null:a character device" "$T:a directory" \
         "fifo:a FIFO" "sock:a socket"; do
  path=${t%%:*} kind=${t#*:}
  [ -e "$path" ] || continue
  for cmd in "write ragged.raw $path --yes" "init $path --chs 10/8/32 --grow --yes" \
             "import $path ragged.raw" "erase $path A:0 --yes" "info $path" "ls $path" \
             "read drive.bin $path --yes"; do
    run "$cmd" 1 "$ZXFT" $cmd
    expect_err "$cmd" "$path is $kind, not an image file or a drive."
    [ ! -s out ] || fail "$cmd: reported '$(cat out)'"
  done
done
[ "$(size_of ragged.raw)" = 1000 ] || fail "a refused target touched the image"
# A slot without a drive (a card reader without its card: length 0) is
# refused before the image is made.
: >empty.bin
run "read an empty slot" 1 "$ZXFT" read empty.bin from-empty.raw --yes
expect_err "read an empty slot" "No drive in the selected slot."
[ ! -e from-empty.raw ] || fail "read an empty slot made an image"
run "write an empty slot" 1 "$ZXFT" write ragged.raw empty.bin --yes
expect_err "write an empty slot" "No drive in the selected slot."
truncate -s $((4000001 * 512)) big.bin
run "write a probable PC disk without a terminal" 1 "$ZXFT" write ragged.raw big.bin
expect_err "write a probable PC disk without a terminal" "Are you sure?"

# On a terminal the questions come in the desktop program's order, the
# second only for a drive of more than 4,000,000 sectors, and a "no" to
# either writes nothing.
truncate -s $((4000000 * 512)) exact.bin
head -c 512 /dev/urandom >one.raw
# drive | answers | exit | asks "Probably PC disk!"
while read -r drive answers want pc; do
  cp --sparse=always "$drive" probe.bin
  printf '%s\n' ${answers//_/ } | script -qec "'$ZXFT' write one.raw probe.bin" /dev/null >tty 2>&1
  rc=$?
  name="terminal: $drive answered '$answers'"
  [ "$rc" = "$want" ] || fail "$name: exit $rc, wanted $want: $(cat tty)"
  grep -qF "DATA LOSS DANGER!: Are you sure?" tty || fail "$name: not asked Are you sure?"
  if [ "$pc" = yes ]; then
    grep -qF "Warning!: Probably PC disk!" tty || fail "$name: not asked Probably PC disk!"
    tr -d '\r\n' <tty | grep -q 'Are you sure?.*Probably PC disk!' || fail "$name: questions out of order"
  else
    ! grep -qF "Probably PC disk!" tty || fail "$name: asked Probably PC disk!"
  fi
  if [ "$want" = 0 ]; then
    cmp -s -n 512 probe.bin one.raw || fail "$name: not written"
  else
    cmp -s -n 512 probe.bin /dev/zero || fail "$name: written"
  fi
done <<'EOF_CASES'
big.bin n 1 no
big.bin y_n 1 yes
big.bin y_y 0 yes
exact.bin y 0 no
EOF_CASES
rm -f probe.bin

# --- convert
run "convert raw to hdf" 0 "$ZXFT" convert r.raw c.hdf --count 3000 --chs 375/8/32
expect_out "convert raw to hdf" "3000 sectors copied from img. file into file of 1536128 bytes."
[ "$(hex_at c.hdf 8 1)" = 00 ] || fail "convert: a RAW source gives flags 0"
run "convert hdf to raw" 0 "$ZXFT" convert c.hdf back.raw --format hdf --count 3000
cmp -s back.raw drive.bin || fail "convert: round trip differs"
# Without options the source opens as "Open Image file" opens it: HDF by its
# magic, the count from its size.
run "convert with the opened image's defaults" 0 "$ZXFT" convert c.hdf def.raw
expect_out "convert with the opened image's defaults" "3000 sectors copied from img. file into file of 1536000 bytes."
cmp -s def.raw drive.bin || fail "convert with defaults: data differs"
# --start picks the range's first sector in the source, as for a drive.
run "convert from --start" 0 "$ZXFT" convert c.hdf mid.raw --start 1000 --count 5
expect_out "convert from --start" "5 sectors copied from img. file into file of 2560 bytes."
cmp -s mid.raw <(tail -c +$((1000 * 512 + 1)) drive.bin | head -c 2560) || fail "convert from --start: data differs"
run "read an image from --start to its end" 0 "$ZXFT" read c.hdf tail.raw --start 2990
cmp -s tail.raw <(tail -c +$((2990 * 512 + 1)) drive.bin) || fail "read from --start: data differs"
# An HDF256 source of an odd count keeps its last 256-byte sector.
head -c $((128 + 1001 * 256)) r.raw >odd256.hdf
run "convert odd hdf256 to its end" 0 "$ZXFT" convert odd256.hdf odd.raw --format hdf256 --count 1001 --yes
expect_out "convert odd hdf256 to its end" "500 sectors copied from img. file into file of 256256 bytes."
cmp -s odd.raw <(tail -c +129 odd256.hdf) || fail "convert odd hdf256: lost its last sector"
run "convert an image shorter than its header" 0 "$ZXFT" convert short.hdf short.raw --format hdf --count 10
expect_out "convert an image shorter than its header" "0 sectors copied from img. file into file of 0 bytes."
expect_err "convert an image shorter than its header" "shorter than its 128-byte header"
run "convert a missing source" 1 "$ZXFT" convert none.raw x.hdf
expect_err "convert a missing source" "zxft convert: cannot read none.raw: No such file or directory"
run "convert onto itself" 1 "$ZXFT" convert c.hdf c.hdf --format hdf --yes
[ "$(size_of c.hdf)" = 1536128 ] || fail "convert onto itself damaged the source"
raw2hdf -v 1.0 drive.bin ref.hdf >/dev/null
[ "$(size_of ref.hdf)" = "$(size_of c.hdf)" ] || fail "convert: size differs from raw2hdf"
[ "$(hex_at ref.hdf 0 11)" = "$(hex_at c.hdf 0 11)" ] || fail "convert: header start differs from raw2hdf"
cmp -s <(tail -c +129 ref.hdf) <(tail -c +129 c.hdf) || fail "convert: data differs from raw2hdf"

# --- compressed images: what .xz and .zst this program writes (in blocks and
# jobs that several threads compress) the tools check and decompress whole;
# an image that gzip, xz or zstd made, or this program, spoiled or cut, is
# refused before a sector of the drive is written, naming it as damaged.
{ head -c $((4 * 1024 * 1024)) /dev/urandom; head -c $((4 * 1024 * 1024)) /dev/zero
  head -c $((4 * 1024 * 1024)) /dev/urandom; } >card12.raw
head -c $((12 * 1024 * 1024)) /dev/urandom >rdrive.bin
cp rdrive.bin rdrive.before
kinds=""
for kind in "gz gzip" "xz xz" "zst zstd"; do
  read -r s tool <<<"$kind"
  command -v "$tool" >/dev/null || { echo "skipped .$s: $tool missing"; continue; }
  "$ZXFT" read card12.raw own.raw.$s --yes >/dev/null 2>err ||
    { grep -q "this build does not read or write .$s images" err || fail "read into .$s: $(cat err)"; continue; }
  kinds="$kinds $s"
  "$tool" -t own.raw.$s >/dev/null 2>&1 || fail "$tool -t of the .$s zxft wrote"
  "$tool" -dc own.raw.$s | cmp -s - card12.raw || fail "$tool -dc of the .$s zxft wrote: not the card"
  "$tool" -c card12.raw >tool.raw.$s
  "$tool" -c <card12.raw >pipe.raw.$s
done
if [[ $kinds == *xz* ]]; then
  blocks=$(xz -lvv --robot own.raw.xz | grep -c '^block')
  [ "$blocks" -gt 1 ] || fail "the .xz zxft wrote is one block: it was not compressed in parallel"
fi
spoil() { cp "$1" "$2"; printf '\xa5\xa5\xa5\xa5' | dd of="$2" bs=1 seek=$(($(size_of "$1") / 2)) conv=notrunc status=none; }
cut_half() { head -c $(($(size_of "$1") / 2)) "$1" >"$2"; }
cut_last() { head -c $(($(size_of "$1") - 1)) "$1" >"$2"; }
for s in $kinds; do
  for made in own tool pipe; do
    run "write $made.raw.$s" 0 "$ZXFT" write $made.raw.$s rdrive.bin --yes
    cmp -s rdrive.bin card12.raw || fail "write $made.raw.$s: the drive does not hold the card"
    cp rdrive.before rdrive.bin
    for damage in spoil cut_half cut_last; do
      $damage $made.raw.$s bad.raw.$s
      run "write $made.raw.$s, $damage" 1 "$ZXFT" write bad.raw.$s rdrive.bin --yes
      expect_err "write $made.raw.$s, $damage" "zxft write: cannot read bad.raw.$s: damaged compressed image"
      cmp -s rdrive.bin rdrive.before || fail "write $made.raw.$s, $damage: the drive was written"
      [ ! -s out ] || fail "write $made.raw.$s, $damage: said '$(cat out)'"
    done
  done
done
rm -f card12.raw rdrive.bin rdrive.before ./*.raw.gz ./*.raw.xz ./*.raw.zst

# --- Ctrl-C ends a transfer between two blocks and says what was moved
truncate -s 64G sparse.bin
"$ZXFT" read sparse.bin interrupted.raw --yes >out 2>err </dev/null &
pid=$!
sleep 0.3
kill -INT $pid
wait $pid
rc=$?
if [ $rc = 130 ]; then   # 128 + SIGINT, as a shell reports it
  expect_err "interrupted read" "interrupted after"
  grep -qE '^[0-9]+ sectors copied from drive into file of [0-9]+ bytes\.$' out ||
    fail "interrupted read: end text '$(cat out)'"
else
  fail "interrupted read: exit $rc, wanted 130"
fi
rm -f interrupted.raw sparse.bin

# An HDF image cut short keeps the header of the whole: info warns.
run "a cut image" 0 "$ZXFT" create cut.hdf --chs 20/4/32
truncate -s 20000 cut.hdf
run "info of a cut image" 0 "$ZXFT" info cut.hdf
expect_err "info of a cut image" "cut.hdf: its header's geometry 20/4/32 holds 2560 sectors, the file only 38: it is incomplete"
run "info of a whole one" 0 "$ZXFT" create whole.hdf --chs 20/4/32
run "info of a whole one" 0 "$ZXFT" info whole.hdf
grep -q incomplete err && fail "info warns of a whole image"
rm -f cut.hdf whole.hdf

checks_done transfer
