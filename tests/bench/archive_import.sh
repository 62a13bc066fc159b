#!/usr/bin/env bash
# Importing a .zip of small tapes against unpacking it with unzip and
# importing the files: seconds of each, best of RUNS taking turns, and
# their ratio (goal: at least as fast, a ratio of 1 or more). Both end in
# the same volume bytes. Not a test: make bench runs it.
# Usage: archive_import.sh BUILD_DIR   (env: TAPES=2000, RUNS=3, BENCH_DIR=BUILD_DIR/bench-archive)
set -u
BUILD=$(realpath "${1:-build}")
ZXFT=$BUILD/zxft
TAPES=${TAPES:-2000}
RUNS=${RUNS:-3}
[ -x "$ZXFT" ] || { echo "build first: $ZXFT is missing"; exit 1; }
for tool in zip unzip python3; do command -v $tool >/dev/null || { echo "$tool is missing"; exit 1; }; done
# shellcheck source=helpers/timing.sh
. "$(dirname "$(realpath "$0")")/helpers/timing.sh"
bench_workdir "${BENCH_DIR:-$BUILD/bench-archive}"

# A card with room and catalogue slots for every tape, its files spread
# over the zonaris by the first letter of their names.
"$ZXFT" create blank.img --chs 1000/16/32 >/dev/null && "$ZXFT" init blank.img --yes >/dev/null ||
  { echo "no volume"; exit 1; }
# Each tape a program header and its 300 bytes, as a small game's loader.
mkdir tapes
python3 - "$TAPES" <<'EOF'
import struct, sys
def block(flag, body):
    data = bytes([flag]) + body
    x = 0
    for b in data:
        x ^= b
    return struct.pack('<H', len(data) + 1) + data + bytes([x])
letters = 'abcdefghijklmnopqrstuvwxyz0123456789'
for i in range(int(sys.argv[1])):
    name = (letters[i % 36] + 'game%d' % i)[:10]
    body = bytes((i + k) & 0xFF for k in range(300))
    header = bytes([0]) + name.ljust(10).encode() + struct.pack('<HHH', 300, 10, 300)
    with open('tapes/%s.tap' % name, 'wb') as f:
        f.write(block(0, header))
        f.write(block(0xFF, body))
EOF
(cd tapes && zip -q -9 ../tapes.zip ./*.tap) || { echo "zip failed"; exit 1; }
rm -rf tapes
mapfile -t names < <(unzip -Z1 tapes.zip)

zip_run() { cp blank.img z.img && "$ZXFT" import z.img tapes.zip; }
unzip_run() {
  rm -rf x && cp blank.img u.img && unzip -q tapes.zip -d x &&
    (cd x && "$ZXFT" import ../u.img "${names[@]}")
}
best_of "none zip_run" "none unzip_run"
cmp -s z.img u.img || echo "WARNING: the two volumes differ"
echo "$TAPES tapes of 300 bytes in a $(stat -c %s tapes.zip)-byte zip, best of $RUNS"
echo "zxft import CARD tapes.zip:            ${TA} s"
echo "unzip, then zxft import CARD *.tap:    ${TB} s"
echo "ratio (unzip and import) / (zip import): $(ratio "$TA" "$TB")"
