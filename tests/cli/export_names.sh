#!/usr/bin/env bash
# Names Windows cannot create come out the same safe way here as there, and
# a file that cannot be created is named on stderr with the cause.
set -u
Z="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../support/check_helpers.sh"
in_workdir

# A tape of two code files named "a?b" and "con", three bytes each.
python3 - <<'PY'
import struct
def block(flag, body):
    s = flag
    for b in body: s ^= b
    d = bytes([flag]) + body + bytes([s])
    return struct.pack("<H", len(d)) + d
out = b""
for name in (b"a?b", b"con"):
    out += block(0, bytes([3]) + name.ljust(10) + struct.pack("<HHH", 3, 32768, 0))
    out += block(0xFF, b"\x01\x02\x03")
open("names.tap", "wb").write(out)
PY
initialised_volume "$Z" v.img
expect_eq "$("$Z" import v.img names.tap)" "$(printf 'names.tap: bytes a?b -> A:a?b\nnames.tap: bytes con -> C:con')" "import"
mkdir out
expect_eq "$("$Z" export v.img A:0 C:0 --bin -C out | cut -c1-28)" "0 TAP, 2 Z80/bin file saved." "export"
expect_eq "$(cd out && ls | tr '\n' ' ')" "_con.bin a_b.bin " "safe names"

# A folder stands where the file should be made (and may be replaced).
mkdir -p out2/a_b.bin
"$Z" export v.img A:0 --bin -C out2 --overwrite >/dev/null 2>err; rc=$?
expect_eq "$rc" "1" "export that cannot create: exit"

grep -q 'cannot create out2/a_b.bin: Is a directory' err || fail "name and cause: $(cat err)"

# Empty prefixes: the names of headerless and renamed files begin with the
# counter, and go to the zonari of that digit (given room in the plan).
"$Z" create v2.img --chs 60/8/32 >/dev/null || fail "create v2.img"
"$Z" plan v2.img --table | sed 's/^1 0 0/1 1 1/; s/^S 5 5/S 4 4/' >plan.txt
"$Z" init v2.img --plan plan.txt --yes >/dev/null || fail "init v2.img"
python3 - <<'PY'
data = bytes([0xFF, 9, 9])
check = 0
for b in data: check ^= b
open("hl.tap", "wb").write((len(data) + 1).to_bytes(2, "little") + data + bytes([check]))
PY
expect_eq "$("$Z" import v2.img hl.tap --hl-prefix "")" "hl.tap: bytes 1hl -> 1:1hl" "empty headerless prefix"
"$Z" import v2.img names.tap >/dev/null || fail "first import into v2.img"
expect_eq "$("$Z" import v2.img names.tap --rename-prefix "" | head -1)" "names.tap: bytes a?b -> 1:1names" \
    "empty rename prefix"

# A file picked twice (by name and by slot) is written once and counted once.
mkdir twice
expect_eq "$("$Z" export v.img A:a?b A:0 --bin -C twice 2>&1)" \
    "0 TAP, 1 Z80/bin file saved. Folder: $(cd twice && pwd)" "export of one file picked twice"
expect_eq "$(cd twice && ls | tr '\n' ' ')" "a_b.bin " "one file written"

checks_done "export names"
