# TZX tapes on the command line. A TZX that tapeconv makes of each TAP
# fixture imports to the same volume, output and exit code as the TAP. The
# hand-built TZX fixtures (one per kind of block the import meets) import as
# their row says; tzxlist reads the valid ones, and where tapeconv can turn
# one into a TAP, that TAP stores the same bytes.
set -u
ZXFT=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/files_interop_helpers.sh"
need zmakebas pasmo tapeconv tzxlist od dd cmp
corpus="$here/../fuzz/corpus"
files_interop_start

make_volume empty.img

# The TAP fixtures: those of the TAP reader's corpus, and two made by
# zmakebas and pasmo.
mkdir tap
cp "$corpus"/tap/*.tap tap/
make_tool_tapes tap

# import_into IMAGE FILE: a fresh copy of the empty volume, FILE imported;
# IMAGE.out, IMAGE.err and IMAGE.rc keep what zxft said.
import_into() {
    cp empty.img "$1"
    vol import "$1" "$2" > "$1.out" 2> "$1.err"
    echo $? > "$1.rc"
}
# stored_names OUT: the names an import's lines say the files went to
# ("prog.tap: program prog -> P:prog" gives prog), comma-separated.
stored_names() { sed 's/.* -> .://' "$1" | paste -sd,; }
# same_import A B WHAT: both imports printed, exited and stored the same
# (the lines name each its own PC file first, and so does a refusal).
same_import() {
    for f in "$1.out" "$2.out"; do sed 's/^[^:]*: //' "$f" > "$f.what"; done
    for f in "$1.err" "$2.err"; do
        # A TAP stored in part says how far it got, a TZX names its block in
        # its fault: either way the file was not imported whole.
        sed -E -e 's/[^ ]+\.(tap|tzx) was not imported/FILE was not imported/' \
            -e 's/[^ ]+\.tap: [0-9]+ of [0-9]+ blocks stored, .*/FILE was not imported/' \
            -e 's/FILE was not imported \(.*\)$/FILE was not imported/' "$f" > "$f.what"
    done
    for part in rc out.what err.what; do
        cmp -s "$1.$part" "$2.$part" || fail "$3: $part differs: $(cat "$1.$part") / $(cat "$2.$part")"
    done
    cmp -s "$1" "$2" || fail "$3: the volumes differ"
}

converted=0
for tap in tap/*.tap; do
    name=$(basename "$tap" .tap)
    mkdir -p tzx
    if ! tapeconv "$tap" "tzx/$name.tzx" >/dev/null 2>&1; then
        # A TAP cut inside a block has no TZX form.
        [ "$name" = cut_block ] || fail "tapeconv refused $tap"
        continue
    fi
    import_into tap.img "$tap"
    import_into tzx.img "tzx/$name.tzx"
    same_import tap.img tzx.img "$name"
    converted=$((converted + 1))
done
[ "$converted" = 6 ] || fail "$converted TAP fixtures converted, not 6"

# Hand-built fixtures: exit code, whether tzxlist reads it, the names stored
# (comma-separated, trailing spaces dropped), and the line on stderr.
rows=0
while IFS='|' read -r fixture rc listed names err; do
    [ -n "$fixture" ] || continue
    f="$corpus/tzx/$fixture"
    if [ "$listed" = yes ]; then
        tzxlist "$f" >/dev/null 2>&1 || fail "$fixture: tzxlist cannot read it"
    else
        tzxlist "$f" >/dev/null 2>&1 && fail "$fixture: tzxlist reads it, so it is not faulty"
    fi
    import_into one.img "$f"
    [ "$(cat one.img.rc)" = "$rc" ] || fail "$fixture: exit $(cat one.img.rc): $(cat one.img.err)"
    got=$(stored_names one.img.out)
    [ "$got" = "$names" ] || fail "$fixture: stored \"$got\", not \"$names\""
    # A refused tape is named on one line, the box's text after it.
    want=$err
    case $err in Problem:* | "File format error:"*) want="zxft import: $f was not imported ($err)" ;; esac
    [ "$(cat one.img.err)" = "$want" ] || fail "$fixture: stderr \"$(cat one.img.err)\""
    rows=$((rows + 1))
done <<'TABLE'
turbo.tzx|0|yes|turbo|
pure_data.tzx|0|yes|turbo|
text_group.tzx|0|yes|hello,hl1text_group|
generalized.tzx|0|yes|turbo|
direct_middle.tzx|1|yes|hello,hl1direct_midd|zxft import: direct_middle.tzx: block 2: direct recording, not stored
truncated.tzx|1|no|hello|Problem: Faulty TZX file: block 2 at offset 51 runs past the end of the file.
unknown_block.tzx|1|no|hl1unknown_blo,hl2unknown_blo|zxft import: unknown_block.tzx: block 1: unknown id 0x41, not stored
version2.tzx|1|yes||File format error: Unknown TZX version 2.00: only version 1 tapes can be read.
TABLE
[ "$rows" = 8 ] || fail "$rows of the 8 fixtures checked"

# Where tapeconv turns a fixture into a TAP (it drops what is no data
# block), that TAP, under the same name, stores what the TZX stores.
mkdir fromtzx
for name in turbo pure_data text_group direct_middle; do
    tapeconv "$corpus/tzx/$name.tzx" "fromtzx/$name.tap" >/dev/null 2>&1 || fail "tapeconv $name.tzx"
    import_into tap.img "fromtzx/$name.tap"
    import_into tzx.img "$corpus/tzx/$name.tzx"
    cmp -s tap.img tzx.img || fail "$name: the TZX stores other bytes than tapeconv's TAP of it"
done

# The turbo block's 40 code bytes 1..40 are the file's data in zonari T.
d=$(( ($(zonari_sector 19) + 4) * 512 ))
import_into one.img "$corpus/tzx/turbo.tzx"
[ "$(hex_at one.img $d 41)" = "$(printf '%02x' $(seq 1 40))00" ] || fail "turbo data"

# Not a TZX tape: an SZX snapshot, and a .tzx of other bytes; the files
# around them are imported, and the command exits 1.
printf 'ZXST\x01\x04\x00\x00' > snap.szx
head -c 100 /dev/zero > zeros.tzx
cp empty.img many.img
vol import many.img "$corpus/tzx/turbo.tzx" snap.szx zeros.tzx tap/prog.tap > many.out 2> many.err
[ $? = 1 ] || fail "a refused file must give exit 1"
[ "$(stored_names many.out)" = turbo,prog ] || fail "stored: $(cat many.out)"
[ "$(cat many.err)" = "$(printf 'zxft import: snap.szx was not imported (File format error: Not a TZX tape!)\nzxft import: zeros.tzx was not imported (File format error: Not a TZX tape!)')" ] ||
    fail "not-TZX messages: $(cat many.err)"
# Two blocks passed over: a line for each, under the file's name.
cp "$corpus/tzx/direct_middle.tzx" two.tzx
printf '\x15\x4f\x00\x00\x00\x08\x02\x00\x00\x00\xff' >> two.tzx
import_into one.img two.tzx
[ "$(cat one.img.rc)" = 1 ] || fail "two passed over: exit $(cat one.img.rc)"
[ "$(cat one.img.err)" = "$(printf 'zxft import: two.tzx: block 2: direct recording, not stored\nzxft import: two.tzx: block 4: direct recording, not stored')" ] ||
    fail "two passed over: $(cat one.img.err)"
# A block of no bytes between two data blocks (tzxlist reads the tape) is
# reported and stepped over; so is a block of an id newer than this reader,
# by the 4-byte length it begins with, however long it is.
block() { printf '\x10\xe8\x03\x07\x00\xff\x07\x07\x07\x07\x07\xf8'; }
{ printf 'ZXTape!\x1a\x01\x14'; block; printf '\x10\xe8\x03\x00\x00'; block; } > empty_block.tzx
tzxlist empty_block.tzx >/dev/null 2>&1 || fail "tzxlist cannot read empty_block.tzx"
{ printf 'ZXTape!\x1a\x01\x15'; block; printf '\x4b\x00\x01\x00\x00'; head -c 256 /dev/zero; block; } > newer.tzx
for f in empty_block newer; do import_into "$f.img" "$f.tzx"; done
[ "$(cat empty_block.img.rc)" = 1 ] && [ "$(stored_names empty_block.img.out)" = hl1empty_block,hl2empty_block ] &&
    [ "$(cat empty_block.img.err)" = "zxft import: empty_block.tzx: block 1: empty standard speed data, not stored" ] ||
    fail "empty block: exit $(cat empty_block.img.rc): $(cat empty_block.img.out) $(cat empty_block.img.err)"
[ "$(stored_names newer.img.out)" = hl1newer,hl2newer ] &&
    [ "$(cat newer.img.err)" = "zxft import: newer.tzx: block 1: unknown id 0x4B, not stored" ] ||
    fail "newer block: $(cat newer.img.out) $(cat newer.img.err)"
# A TZX on standard input is read as a TZX, as the same tape from a file.
cp empty.img piped.img
vol import piped.img - < "$corpus/tzx/text_group.tzx" > piped.img.out 2> piped.img.err
[ $? = 0 ] || fail "TZX on stdin: exit $?: $(cat piped.img.err)"
[ "$(stored_names piped.img.out)" = "hello,hl1stdin" ] || fail "TZX on stdin stored: $(cat piped.img.out)"
echo ok
