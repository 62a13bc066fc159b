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

checks_done "export names"
