#!/usr/bin/env bash
# zxft as a user types it: one table of command lines, each with its exit
# status and a fragment of what it must print (on stdout or stderr). The
# files are made by the Debian ZX tools (createhdf, zmakebas, pasmo) and the
# volume builder the interop tests use.
set -u
ZXFT=${1:?path of zxft}
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
source "$here/../support/files_interop_helpers.sh"
for tool in createhdf zmakebas pasmo; do
    command -v $tool >/dev/null || { echo "skipped: $tool missing"; exit 77; }
done
files_interop_start
failures=0
bad() { echo "FAIL: $*"; failures=$((failures + 1)); }

# --- fixtures
createhdf -v 1.1 20 4 16 card.hdf >/dev/null
createhdf -c -v 1.1 20 4 16 compact.hdf >/dev/null
head -c $((3000 * 512)) /dev/urandom > disk.bin
make_volume vol.img
printf '10 PRINT "HELLO"\n' > rocket.bas
zmakebas -a 10 -n Rocket -o rocket.tap rocket.bas
printf 'org 32768\nret\n' > code.asm
pasmo --tap code.asm code.tap
printf '10 PRINT 1\n' > p.bas
zmakebas -n ROCKET -o upper.tap p.bas
head -c 10 rocket.tap > cut.tap   # a tape block cut short
# An HDF whose header gives 0 cylinders, heads and sectors per track.
createhdf -v 1.1 20 4 16 flat.hdf >/dev/null
for at in 24 28 34; do printf '\0\0' | dd of=flat.hdf bs=1 seek=$at conv=notrunc status=none; done
head -c $((2048 * 512)) /dev/zero > unset.raw   # never initialised
# A PC disk: a master boot record with one partition entry.
head -c $((2048 * 512)) /dev/zero > pc.img
printf '\x80' | dd of=pc.img bs=1 seek=446 conv=notrunc status=none
printf '\x55\xaa' | dd of=pc.img bs=1 seek=510 conv=notrunc status=none
# A RAW file that begins with the six letters of the HDF signature but not
# its end byte, and a true HDF under a RAW name: files read replaces.
{ printf 'RS-IDE!'; head -c 4089 /dev/zero; } > near.img
createhdf -v 1.1 2 2 16 header.img >/dev/null
mkdir pcdir folder.tap
truncate -s 10G big.raw   # past 65535 cylinders of 8 heads x 32 sectors (sparse)
mkfifo pipe.fifo
V="--format raw --chs $VOL_CHS"
"$ZXFT" import vol.img rocket.tap code.tap $V >/dev/null || bad "fixture import"
# Four files in zonari Z, for erasing a whole zonari from its last file.
for n in 1 2 3 4; do zmakebas -n "z$n" -o "z$n.tap" p.bas; done
"$ZXFT" import vol.img z1.tap z2.tap z3.tap z4.tap $V >/dev/null || bad "fixture zonari Z"

# STATUS|STREAM|FRAGMENT|ARGUMENTS (split on spaces; $V is the volume's options)
while IFS='|' read -r status stream fragment args; do
    [ -n "$status" ] || continue
    [[ $status == \#* ]] && continue
    args=${args//\$V/$V}
    # Split on spaces without the shell's globbing: * is zxft's.
    set -f
    # shellcheck disable=SC2086
    "$ZXFT" $args >out 2>err </dev/null
    rc=$?
    set +f
    [ "$rc" = "$status" ] || bad "zxft $args: exit $rc, wanted $status ($(head -c 300 err))"
    if [ -z "$fragment" ]; then
        [ ! -s "$stream" ] || bad "zxft $args: $stream should be empty: $(head -c 300 "$stream")"
    else
        grep -qF -- "$fragment" "$stream" ||
            bad "zxft $args: $stream lacks '$fragment': $(head -c 300 "$stream")"
    fi
done <<'TABLE'
# Unknown options: every command, with the closest option offered.
2|err|zxft drives: unknown option '--jsno'; did you mean --json?|drives --jsno
2|err|zxft info: unknown option '--colour'|info card.hdf --colour
2|err|zxft read: unknown option '--cont'; did you mean --count?|read disk.bin x.raw --cont 5
2|err|zxft write: unknown option '--verfy'; did you mean --verify?|write card.hdf disk.bin --verfy
2|err|zxft convert: unknown option '--verify'|convert card.hdf x.raw --verify
2|err|zxft create: unknown option '--yess'; did you mean --yes?|create x.raw --chs 1/1/1 --yess
2|err|zxft size: unknown option '--format'|size --chs 1/1/1 --format raw
2|err|zxft ls: unknown option '--jsno'; did you mean --json?|ls vol.img --jsno
2|err|zxft export: unknown option '--binn'; did you mean --bin?|export vol.img R:0 --binn
2|err|zxft import: unknown option '--hl'; did you mean --hl-prefix?|import vol.img rocket.tap --hl XX
2|err|zxft erase: unknown option '-C'|erase vol.img R:0 -C dir
2|err|zxft guess: unknown option '--table'|guess vol.img --table
2|err|zxft plan: unknown option '--yes'|plan --chs 20/4/16 --yes
2|err|zxft init: unknown option '--verify'|init vol.img --verify
2|err|zxft: unknown command 'wirte'; did you mean write?|wirte card.hdf disk.bin
# Missing and surplus arguments, numbers and their ranges: each named.
2|err|zxft read: missing SOURCE IMAGE|read disk.bin
2|err|zxft info: surplus argument 'vol.img'|info card.hdf vol.img
2|err|zxft size: missing option --chs C/H/S|size
2|err|zxft write: option --start takes a number, not 'x'|write card.hdf disk.bin --start x
2|err|zxft read: option --count takes a number from 0 to 4294967295, not 4294967296|read disk.bin x.raw --count 4294967296
2|err|zxft plan: option --data-at takes a number from 1 to 255, not 0|plan --chs 20/4/16 --data-at 0
2|err|zxft info: option --chs takes C/H/S (three numbers), not '1/2'|info card.hdf --chs 1/2
2|err|zxft info: option --format takes raw, hdf or hdf256, not 'hdf512'|info card.hdf --format hdf512
2|err|zxft read: option --format needs F|read disk.bin x.raw --format
2|err|zxft read: option --start 4000 lies past the end of disk.bin (3000 sectors)|read disk.bin x.raw --start 4000
2|err|zxft read: option --compress takes gz, xz or zst, not 'bz2'|read disk.bin - --compress bz2
2|err|zxft read: --compress is for - (standard output); a file's name says its compression (x.raw.gz)|read disk.bin x.raw --compress gz
2|err|zxft write: --compress is for - (standard input)|write card.hdf disk.bin --compress gz
# Help for every command, and the version.
0|out|Usage: zxft write IMAGE DRIVE [--format F]|help write
0|out|  --verify         read every written sector back|write --help
0|out|Examples:|export --help
0|out|zxft import TARGET FILE... [--format F] [--chs C/H/S] [--hl-prefix XX]|--help
0|out|zxft 1.|--version
0|out|Usage: zxft COMMAND [options]|help help
# Ranges: --start without --count runs to the end of the source.
0|out|1000 sectors copied from drive into file of 512000 bytes.|read disk.bin tail.raw --start 2000
0|out|3000 sectors copied from drive into file of 1536128 bytes.|read disk.bin named.hdf
0|out|Format: HDF|info named.hdf
0|out|Format: RAW|info disk.bin
# A range of an image: read and convert begin at --start, not at sector 0.
0|out|10 sectors copied from img. file into file of 5120 bytes.|read named.hdf mid.raw --start 2000 --count 10
0|out|10 sectors copied from img. file into file of 5120 bytes.|convert named.hdf range_end.raw --start 2990
# Formats from names and headers.
0|out|Format: HDF256|info compact.hdf
# The file an image replaces gives its format by its header, read as opening
# it reads one: a signature without its end byte is none, and the name rules.
0|out|Format: RAW|info near.img
0|out|3000 sectors copied from drive into file of 1536000 bytes.|read disk.bin near.img --yes
0|out|Format: HDF|info header.img
0|out|3000 sectors copied from drive into file of 1536128 bytes.|read disk.bin header.img --yes
1|err|zxft info: --format raw contradicts the HDF256 header of compact.hdf|info compact.hdf --format raw
0|out|sectors copied from img. file into file of|read card.hdf copy.raw
1|err|zxft read: card.hdf is an HDF image: read converts it into RAW|read card.hdf copy2.raw --format hdf
1|err|zxft read: card.hdf is HDF and converts to RAW, but the name copy.hdf says HDF|read card.hdf copy.hdf
1|err|zxft write: compact.hdf is an HDF256 image, not a drive|write card.hdf compact.hdf --yes
1|err|zxft convert: disk.bin is RAW and converts to HDF, but the name copy.img says RAW|convert disk.bin copy.img
0|out||create new.hdf --chs 2/2/32 -q
# A new image that cannot be made: the line says why.
1|err|zxft create: cannot create nodir/new.hdf: No such file or directory|create nodir/new.hdf --chs 2/2/32 -q
1|err|zxft read: cannot create nodir/tail.raw: No such file or directory|read disk.bin nodir/tail.raw --start 2000
0|out|Format: HDF|info new.hdf
# Selections: exact, then without regard to case; slots; whole zonaris.
0|out|1 TAP, 0 Z80/bin file saved.|export vol.img R:ROCKET -C sel $V
0|out|1 TAP, 0 Z80/bin file saved.|export vol.img r:rocket -C sel2 $V
1|err|no file 'Rocket2' in zonari R|export vol.img R:Rocket2 -C sel3 $V
1|err|zonari R has no slot 7 (it holds 1 files)|export vol.img R:7 -C sel3 $V
1|err|'%' is no zonari letter or digit|export vol.img %:r -C sel3 $V
0|out|1 TAP, 0 Z80/bin file saved.|export vol.img * -C every $V
0|out|1 TAP, 0 Z80/bin file saved.|export vol.img *:* -C every2 $V
0|out|4 files erased.|erase vol.img Z:* --yes $V
0|out|0 files erased.|erase vol.img Z:* --yes $V
# Import says where each file went.
0|out|upper.tap: program ROCKET -> R:ROCKET|import vol.img upper.tap $V
# A file that is not stored is named, with the system's words for why.
1|err|zxft import: cannot read nosuch.tap: No such file or directory|import vol.img nosuch.tap $V
# Each file's own cause: a folder after a missing file is no missing file.
1|err|zxft import: cannot read folder.tap: Is a directory|import vol.img nosuch.tap folder.tap $V
1|err|zxft import: cut.tap was not imported|import vol.img cut.tap $V
1|err|zxft import: skipped pcdir/: not a tape|import vol.img pcdir/ $V
# A target of no usable kind: the line names the command, the path and the kind.
1|err|zxft init: pipe.fifo is a FIFO, not an image file or a drive.|init pipe.fifo --yes
1|err|zxft write: /dev/zero is a character device, not an image file or a drive.|write card.hdf /dev/zero --yes
# A medium that is no volume (never initialised, noise, a tape, a PC disk):
# the line says what it holds, and nothing of it is listed or written.
1|err|zxft ls: not a Zonari DoS volume: found only zeros (a blank medium)|ls unset.raw A
1|err|zxft export: not a Zonari DoS volume: found only zeros (a blank medium)|export unset.raw A:0 -C unsetout
1|err|zxft ls: not a Zonari DoS volume: found no zonari table|ls disk.bin
1|err|zxft export: not a Zonari DoS volume: found no zonari table|export disk.bin A:0 -C noiseout
1|err|zxft ls: not a Zonari DoS volume: found a TAP tape|ls rocket.tap
1|err|zxft export: not a Zonari DoS volume: found a TAP tape|export rocket.tap A:0 -C tapout
1|err|zxft ls: not a Zonari DoS volume: found a PC disk (DOS master boot record)|ls pc.img
1|err|zxft export: not a Zonari DoS volume: found a PC disk (DOS master boot record)|export pc.img A:0 -C pcout
1|err|zxft import: not a Zonari DoS volume: found a PC disk (DOS master boot record)|import pc.img rocket.tap
# One file picked twice is written and counted once.
0|out|0 TAP, 1 Z80/bin file saved.|export vol.img R:ROCKET R:ROCKET R:1 --bin -C twice $V
# info reads the header an HDF format names: a file without one contradicts it.
1|err|zxft info: --format hdf contradicts disk.bin, which has no HDF header|info disk.bin --format hdf
1|err|zxft info: --format hdf256 contradicts unset.raw, which has no HDF header|info unset.raw --format hdf256
1|err|'rocket' matches several files of zonari R: R:Rocket (slot 0) R:ROCKET (slot 1)|export vol.img R:rocket -C sel4 $V
0|out|1 TAP, 0 Z80/bin file saved.|export vol.img R:ROCKET -C sel5 $V
# A geometry of no cylinders, heads or sectors, from a header or --chs: the
# geometry message before anything is read or written.
1|err|Error: The geometry needs 1 to 65535 cylinders|ls flat.hdf
1|err|Error: The geometry needs 1 to 65535 cylinders|ls flat.hdf A
1|err|Error: The geometry needs 1 to 65535 cylinders|import flat.hdf rocket.tap
1|err|Error: The geometry needs 1 to 65535 cylinders|export flat.hdf A:0 -C flatout
1|err|Error: The geometry needs 1 to 65535 cylinders|erase flat.hdf A:0 --yes
1|err|Error: The geometry needs 1 to 65535 cylinders|guess flat.hdf
1|err|Error: The geometry needs 1 to 65535 cylinders|size --chs 0/1/1
1|err|zxft ls: not a Zonari DoS volume: found only zeros (a blank medium)|ls flat.hdf --chs 20/4/16
1|err|Error: The geometry needs 1 to 65535 cylinders|ls vol.img --format raw --chs 289/0/64
1|err|Error: The geometry needs 1 to 65535 cylinders|import vol.img rocket.tap --format raw --chs 289/1/0
# -q hides the news of what was done, never the answer that was asked for.
0|out|Format: HDF|info card.hdf -q
0|out|Sec. count set: 16|size --chs 1/1/16 -q
0|out|"zonaris":[|ls vol.img --json -q $V
0|out|R:|ls vol.img --quiet $V
0|out|A 1 0|plan --chs 20/4/16 -q --table
0|out||convert disk.bin quiet.hdf -q
# A large RAW image is planned for a geometry whose cylinders fit, and told which.
0|out|Geometry: 20805/16/63|info big.raw
0|err|8 heads x 32 sectors per track would need 81920 cylinders, more than 65535: planned for 20805/16/63|plan big.raw
0|out|Total disk capacity: 10485720 KB|plan big.raw
0|out|Sectors written:|init big.raw --yes
# JSON shapes.
0|out|{"source":"card.hdf","drive":false,"medium":"","format":"HDF","cylinders":20,"heads":4,"sectorsPerTrack":16,"sectorCount":1280,"description":""}|info card.hdf --json
0|out|{"zonaris":[|plan --chs 20/4/16 --json
# Figures are numbers; no value ends in spaces.
0|out|"capacityKB":640,"placeKB":608,"totalSizesKB":576,"freeKB":32}|plan --chs 20/4/16 --json
0|out|"status":"64 guess...",|guess vol.img --json $V
0|out|"name":"Rocket",|ls vol.img R --json $V
0|out|"guessed":|guess vol.img --json $V
0|out|{"drives":[|drives --json
0|out|"usage":{"usedKB":|help json
TABLE

# zxft help json names every key the commands print (so the shape it
# documents is the one they write), and the manual page carries it.
"$ZXFT" help json > json_help || bad "help json: exit $?"
for cmd in "ls vol.img $V" "ls vol.img R $V" "info card.hdf" "info vol.img $V" "drives" "plan --chs 20/4/16" "guess vol.img $V" \
           "import vol.img code.tap --dry-run $V"; do
    # shellcheck disable=SC2086
    "$ZXFT" $cmd --json > keys.json || bad "zxft $cmd --json: exit $?"
    for key in $(grep -oE '"[A-Za-z0-9]+":' keys.json | sort -u); do
        grep -qF -- "$key" json_help || bad "help json lacks $key of zxft $cmd --json"
    done
done
"$ZXFT" ls vol.img R $V --json | grep -qF '"name":"Rocket' || bad "ls R --json lists no Rocket"
if [ -x "$(dirname "$ZXFT")/zxft-docs" ]; then
    "$(dirname "$ZXFT")/zxft-docs" man zxft.1 && grep -qF 'JSON OUTPUT' zxft.1 && grep -qF 'registerAddress' zxft.1 ||
        bad "the manual page lacks the JSON shapes"
fi

# Compressed images: read into NAME.gz; info, ls, convert and write from it.
if "$ZXFT" read disk.bin gz.raw.gz --yes >/dev/null 2>err; then
    zcat gz.raw.gz | cmp -s - disk.bin || bad "read into .gz: gunzip does not give the disk"
    "$ZXFT" read disk.bin gz.hdf.gz --yes >/dev/null || bad "read into .hdf.gz"
    [ "$("$ZXFT" info gz.hdf.gz | sed -n 3p)" = "Format: HDF" ] || bad "info of .hdf.gz"
    "$ZXFT" convert gz.hdf.gz back.raw >/dev/null && cmp -s back.raw disk.bin || bad "convert from .gz"
    head -c $((3000 * 512)) /dev/zero > blank.bin
    out=$("$ZXFT" write gz.raw.gz blank.bin --yes --verify) || bad "write from .gz: $out"
    [[ $out == *"Verified 3000 sectors."* ]] && cmp -s blank.bin disk.bin || bad "write from .gz: $out"
    gzip -c vol.img > vol.img.gz
    [ "$("$ZXFT" ls vol.img.gz R $V)" = "$("$ZXFT" ls vol.img R $V)" ] || bad "ls of a .gz volume"
    gzip -1 -c disk.bin > other.raw.gz   # made by gzip: its size is found by reading it
    [ "$("$ZXFT" info other.raw.gz | tail -1)" = "Sector count: 3000" ] || bad "info of gzip's .gz"
    head -c 20000 gz.raw.gz > cut.raw.gz
    "$ZXFT" write cut.raw.gz blank.bin --yes >/dev/null 2>err && bad "write from a cut .gz succeeded"
    # Cut in its check: every sector comes out, but the end does not.
    head -c $(($(stat -c %s gz.raw.gz) - 1)) gz.raw.gz > end.raw.gz
    "$ZXFT" write end.raw.gz blank.bin --yes >/dev/null 2>err && bad "write from a .gz without its end succeeded"
    "$ZXFT" import vol.img.gz rocket.tap $V >/dev/null 2>&1 && bad "import into a .gz volume"
    # Every command that would change a .gz in place says so, naming it.
    for cmd in "import vol.img.gz rocket.tap $V" "erase vol.img.gz R:0 --yes $V" \
               "init vol.img.gz --yes $V" "write disk.bin gz.raw.gz --yes"; do
        # shellcheck disable=SC2086
        "$ZXFT" $cmd >/dev/null 2>err </dev/null && bad "$cmd succeeded"
        grep -qF "gz: a compressed image cannot be changed in place" err || bad "$cmd: $(cat err)"
    done
else
    bad "read into .gz: $(cat err)"
fi

# The ranges of an image above hold the sectors asked for.
cmp -s mid.raw <(dd if=disk.bin bs=512 skip=2000 count=10 status=none) || bad "read --start of an image"
cmp -s range_end.raw <(dd if=disk.bin bs=512 skip=2990 status=none) || bad "convert --start"

# The same for .xz and .zst, where this build has liblzma and libzstd (else
# their names are refused, saying so). Each kind also reads the files its
# own tool makes, and a cut file fails as it is read or sized.
for kind in "xz xz" "zst zstd"; do
    read -r s tool <<<"$kind"
    command -v "$tool" >/dev/null || { echo "skipped .$s: $tool missing"; continue; }
    if ! "$ZXFT" read disk.bin c.raw.$s --yes >/dev/null 2>err; then
        grep -q "this build does not read or write .$s images" err || bad "read into .$s: $(cat err)"
        echo "skipped .$s: not in this build"
        continue
    fi
    "$tool" -dc c.raw.$s | cmp -s - disk.bin || bad "read into .$s: $tool does not give the disk"
    "$ZXFT" read disk.bin c.hdf.$s --yes >/dev/null || bad "read into .hdf.$s"
    [ "$("$ZXFT" info c.hdf.$s | sed -n 3p)" = "Format: HDF" ] || bad "info of .hdf.$s"
    rm -f back.raw
    "$ZXFT" convert c.hdf.$s back.raw >/dev/null && cmp -s back.raw disk.bin || bad "convert from .$s"
    head -c $((3000 * 512)) /dev/zero > blank.bin
    out=$("$ZXFT" write c.raw.$s blank.bin --yes --verify) || bad "write from .$s: $out"
    [[ $out == *"Verified 3000 sectors."* ]] && cmp -s blank.bin disk.bin || bad "write from .$s: $out"
    "$tool" -q -c vol.img > vol.img.$s
    [ "$("$ZXFT" ls vol.img.$s R $V)" = "$("$ZXFT" ls vol.img R $V)" ] || bad "ls of a .$s volume"
    # Two streams one after the other, as cat makes: one image of both.
    "$tool" -q -c disk.bin > tool.raw.$s
    "$tool" -q -c disk.bin >> tool.raw.$s
    [ "$("$ZXFT" info tool.raw.$s | tail -1)" = "Sector count: 6000" ] || bad "info of $tool's .$s"
    "$ZXFT" convert tool.raw.$s both.hdf --yes >/dev/null &&
        tail -c +129 both.hdf | cmp -s - <(cat disk.bin disk.bin) || bad "convert from $tool's .$s"
    # Cut inside the data (its length still known) and before the end (not).
    head -c 20000 c.raw.$s > cut.raw.$s
    "$ZXFT" write cut.raw.$s blank.bin --yes >/dev/null 2>err && bad "write from a cut .$s succeeded"
    grep -q "ends early" err || bad "write from a cut .$s: $(cat err)"
    head -c $(($(stat -c %s c.raw.$s) - 4)) c.raw.$s > end.raw.$s
    "$ZXFT" convert end.raw.$s end.raw --yes >/dev/null 2>&1 && bad "convert of a .$s without its end succeeded"
    printf 'garbage' | cat c.raw.$s - > tail.raw.$s
    "$ZXFT" convert tail.raw.$s tail.raw --yes >/dev/null 2>&1 && bad "convert of a .$s with garbage after it succeeded"
    "$ZXFT" import vol.img.$s rocket.tap $V >/dev/null 2>&1 && bad "import into a .$s volume"
done

# The files of the selections above, and what -C made.
cmp -s rocket.tap sel/Rocket.tap || bad "R:ROCKET did not export Rocket"
cmp -s rocket.tap sel2/Rocket.tap || bad "r:rocket did not export Rocket"
cmp -s upper.tap sel5/ROCKET.tap || bad "R:ROCKET did not take the exact match"
# Zonari order: code.tap in C, Rocket in R, z1 to z4 in Z; one TAP named after the first.
cat code.tap rocket.tap z1.tap z2.tap z3.tap z4.tap | cmp -s - every/code.tap.tap ||
    bad "* did not export every file: $(ls every)"
[ "$("$ZXFT" ls vol.img Z $V | head -1 | cut -c1-2)" != "z1" ] || bad "Z:* left files"
"$ZXFT" export vol.img R:ROCKET -C deep/er/folder $V >/dev/null && [ -s deep/er/folder/ROCKET.tap ] ||
    bad "-C did not make its folder with its parents"

# Pipes: a tape on stdin, one file on stdout, -q.
"$ZXFT" import vol.img - $V < code.tap > pipe.out || bad "import - exit $?"
grep -qF -- "-: bytes code.tap" pipe.out || bad "import - printed: $(cat pipe.out)"
"$ZXFT" export vol.img R:Rocket --stdout $V > piped.tap || bad "export --stdout exit $?"
cmp -s rocket.tap piped.tap || bad "export --stdout: tape differs"
if [ -w /dev/full ]; then   # a full standard output: one line, with the cause
    "$ZXFT" export vol.img R:Rocket --stdout $V > /dev/full 2>err; rc=$?
    [ $rc = 1 ] && [ "$(cat err)" = "zxft export: cannot write standard output: No space left on device" ] ||
        bad "export --stdout > /dev/full: exit $rc: $(cat err)"
fi
"$ZXFT" export vol.img R:* --stdout $V >/dev/null 2>err; [ $? = 2 ] || bad "--stdout of several files"
[ -z "$("$ZXFT" read disk.bin q.raw -q --yes)" ] || bad "-q printed on stdout"

# Images on standard output and input, as dd's: the image is all that goes
# to stdout (the end text goes to stderr); a compressed one tells its length
# in its head as a file of the same kind does.
"$ZXFT" read disk.bin - > s.raw 2>err && cmp -s s.raw disk.bin && grep -qF "3000 sectors copied" err ||
    bad "read to stdout: $(cat err)"
"$ZXFT" read disk.bin - --format hdf > s.hdf 2>err && [ "$(stat -c %s s.hdf)" = 1536128 ] &&
    [ "$("$ZXFT" info s.hdf | sed -n 3,5p | paste -sd,)" = "Format: HDF,Geometry: 11/8/32,Sector count: 3000" ] ||
    bad "read to stdout as HDF: $(cat err)"
"$ZXFT" convert s.hdf - 2>err | cmp -s - disk.bin || bad "convert to stdout: $(cat err)"
"$ZXFT" convert disk.bin - --count 10 2>/dev/null | cmp -s - <(head -c 128 s.hdf; head -c 5120 disk.bin) ||
    bad "convert RAW to an HDF on stdout"
for kind in "gz gzip" "xz xz" "zst zstd"; do
    read -r s tool <<<"$kind"
    command -v "$tool" >/dev/null || continue
    "$ZXFT" read disk.bin - --compress "$s" > "s.raw.$s" 2>err || {
        grep -q "this build does not read or write .$s images" err || bad "read to stdout as .$s: $(cat err)"
        continue
    }
    "$tool" -dc "s.raw.$s" | cmp -s - disk.bin || bad "read to stdout as .$s: $tool does not give the disk"
    [ "$("$ZXFT" info "s.raw.$s" | tail -1)" = "Sector count: 3000" ] || bad "info of a .$s made on stdout"
    head -c $((3000 * 512)) /dev/zero > blank.bin
    "$ZXFT" write - blank.bin --yes --compress "$s" < "s.raw.$s" >/dev/null 2>err && cmp -s blank.bin disk.bin ||
        bad "write from stdin as .$s: $(cat err)"
done
head -c $((3000 * 512)) /dev/zero > blank.bin
out=$("$ZXFT" write - blank.bin --yes --verify < s.hdf 2>err) && cmp -s blank.bin disk.bin &&
    [[ $out == *"Verified 3000 sectors."* ]] || bad "write from stdin: $out $(cat err)"
[ ! -e ./- ] || bad "a file named - was made"
# Never binary data to a terminal, nor read from one.
if command -v script >/dev/null; then
    script -qec "$ZXFT read disk.bin -" /dev/null > tty.out 2>&1; rc=$?
    [ $rc = 1 ] && grep -qF "zxft read: refusing to write a disk image to a terminal" tty.out ||
        bad "read to a terminal: exit $rc: $(head -c 300 tty.out)"
    script -qec "$ZXFT write - blank.bin --yes" /dev/null > tty.out 2>&1; rc=$?
    [ $rc = 1 ] && grep -qF "zxft write: refusing to read a disk image from a terminal" tty.out ||
        bad "write from a terminal: exit $rc: $(head -c 300 tty.out)"
fi
out=$("$ZXFT" read disk.bin q.raw --yes --progress --count 10 2>&1 >/dev/null)
[[ $out == *"["* ]] || [ -z "$out" ] || bad "--progress: $out"

# Each failure is one line: the command, the file, the cause, and the
# desktop program's box after it on the same line.
for cmd in "ls nosuch.img" "info nosuch.img" "export nosuch.img A:0" "convert nosuch.raw x.hdf" \
           "ls unset.raw A" "import flat.hdf rocket.tap"; do
    # shellcheck disable=SC2086
    "$ZXFT" $cmd >/dev/null 2>err </dev/null
    [ "$(wc -l < err)" = 1 ] && grep -q "^zxft ${cmd%% *}: " err || bad "zxft $cmd: not one line: $(cat err)"
done
"$ZXFT" ls nosuch.img 2>err
[ "$(cat err)" = "zxft ls: cannot read nosuch.img: No such file or directory (Error: File open failed.)" ] ||
    bad "ls of a missing image: $(cat err)"
# An image that cannot be written says which and why, not "Access to drive denied" alone.
cp vol.img locked.img
if [ "$(id -u)" -ne 0 ]; then chmod 444 locked.img; why="Permission denied"
elif chattr +i locked.img 2>/dev/null; then why="Operation not permitted"
else why=""; fi
if [ -n "$why" ]; then
    "$ZXFT" import locked.img rocket.tap $V >/dev/null 2>err
    grep -qxF "zxft import: cannot write locked.img: $why (Admin ?: Access to drive denied)" err ||
        bad "import into a read-only image: $(cat err)"
    chattr -i locked.img 2>/dev/null
fi

# Permission: the system's words name the cause (as root every file reads).
if [ "$(id -u)" -ne 0 ]; then
    cp rocket.tap locked.tap && chmod 000 locked.tap
    "$ZXFT" import vol.img locked.tap $V >/dev/null 2>err
    grep -qF "cannot read locked.tap: Permission denied" err || bad "permission: $(cat err)"
fi

[ $failures -eq 0 ] && echo "command lines: all passed"
exit $((failures > 0))
