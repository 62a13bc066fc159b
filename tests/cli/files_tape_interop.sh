# Tapes made by zmakebas and pasmo go into a volume and come out of it as the
# same tape blocks, which tzxlist reads.
set -u
ZXFT=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/files_interop_helpers.sh"
need zmakebas pasmo tzxlist od dd
files_interop_start

make_volume vol.img
make_tool_tapes

out=$(vol import vol.img prog.tap rocket.tap) || fail "import exit $?"
[ "$out" = "$(printf 'prog.tap: program prog -> P:prog\nrocket.tap: bytes rocket.tap -> R:rocket.tap')" ] ||
    fail "import printed: $out"

# The catalogue entries: Type, Name, Length, Param1, Param2, FileStart 4, FileSectors 1.
p=$(( $(zonari_sector 15) * 512 + 512 ))
want="00$(printf 'prog           ' | od -An -tx1 | tr -d ' \n')1b000a001b0004000100000000000000"
[ "$(hex_at vol.img $p 32)" = "$want" ] || fail "program entry $(hex_at vol.img $p 32)"
r=$(( $(zonari_sector 17) * 512 + 512 ))
want="03$(printf 'rocket.tap     ' | od -An -tx1 | tr -d ' \n')08000080008004000100000000000000"
[ "$(hex_at vol.img $r 32)" = "$want" ] || fail "code entry $(hex_at vol.img $r 32)"

# The data: the tape's data block without flag and checksum; 0x80 behind a program.
d=$(( ($(zonari_sector 15) + 4) * 512 ))
[ "$(hex_at vol.img $d 27)" = "$(hex_at prog.tap 24 27)" ] || fail "program data"
[ "$(hex_at vol.img $((d + 27)) 1)" = "80" ] || fail "no 0x80 behind the program"
d=$(( ($(zonari_sector 17) + 4) * 512 ))
[ "$(hex_at vol.img $d 8)" = "$(hex_at rocket.tap 24 8)" ] || fail "code data"

# Export both into one TAP named after the first: the same blocks, in picking order.
mkdir out
[ "$(vol export vol.img P:prog R:0 -C out)" = "1 TAP, 0 Z80/bin file saved. Folder: $(pwd -P)/out" ] || fail "export status"
cat prog.tap rocket.tap | cmp - out/prog.tap || fail "exported tape differs"
# The same export again finds out/prog.tap: kept unless --overwrite.
echo old >out/prog.tap
again=$(vol export vol.img P:prog R:0 -C out 2>err.txt); rc=$?
[ $rc = 1 ] || fail "export over an existing file: exit $rc"
[ "$again" = "0 TAP, 0 Z80/bin file saved, 1 not replaced. Folder: $(pwd -P)/out" ] || fail "export kept: '$again'"
grep -qF "out/prog.tap already exists (not replaced: use --overwrite)" err.txt || fail "export kept: $(cat err.txt)"
[ "$(cat out/prog.tap)" = old ] || fail "export replaced a PC file unasked"
vol export vol.img P:prog R:0 -C out --overwrite >/dev/null || fail "export --overwrite"
cat prog.tap rocket.tap | cmp - out/prog.tap || fail "export --overwrite: tape differs"
list=$(tzxlist out/prog.tap) || fail "tzxlist refused the export"
echo "$list" | grep -q 'Program: "prog      " LINE 10' || fail "tzxlist: $list"
echo "$list" | grep -q 'Bytes: "rocket.tap" CODE  32768, 8' || fail "tzxlist: $list"
[ "$(echo "$list" | grep -c '(PASS)')" = 4 ] || fail "checksums: $list"

# --bin: the data alone.
vol export vol.img R:rocket.tap --bin -C out >/dev/null || fail "export --bin"
cmp <(tail -c +25 rocket.tap | head -c 8) out/rocket.tap.bin || fail "bin export"

# The same tape again: the program's name is taken, so it goes to zonari R
# as re1prog; a new run counts from 1 again and finds re1prog taken too.
out=$(vol import vol.img prog.tap --rename-prefix re) || fail "rename import"
[ "$out" = "prog.tap: program prog -> R:re1prog" ] || fail "rename printed: $out"
out=$(vol import vol.img prog.tap 2>err)
[ $? = 1 ] || fail "a second clash should be refused"
[ -z "$out" ] || fail "refused file printed: $out"
grep -qxF 'zxft import: prog.tap was not imported (re1prog        : Name already exists!)' err || fail "clash message: $(cat err)"

# Usage errors and picks of no file.
vol export vol.img >/dev/null 2>&1; [ $? = 2 ] || fail "export without SEL"
vol import vol.img >/dev/null 2>&1; [ $? = 2 ] || fail "import without FILE"
vol export vol.img Q:nothing -C out >/dev/null 2>&1; [ $? = 1 ] || fail "export of no file"
# -C makes the folder with its parents; a file in its way is named with the cause.
vol export vol.img P:0 -C new/sub/dir >/dev/null || fail "export into a new folder"
cmp -s prog.tap new/sub/dir/prog.tap || fail "export into a new folder: tape differs"
touch plain
vol export vol.img P:0 -C plain/dir >/dev/null 2>err; [ $? = 1 ] || fail "export under a file"
grep -q 'zxft export: cannot create the folder plain/dir: ' err || fail "create message: $(cat err)"
echo ok
