#!/usr/bin/env bash
# HDF images as createhdf and raw2hdf make them: version 1.1 (data at byte
# 534, the default of both tools), version 1.0 (data at 128) and the compact
# 256-byte kind. Every command reads and writes sectors from the data offset
# the header gives and leaves the header as it was; a header whose offset
# lies inside itself or past the end of the file is refused, nothing written.
set -u
ZXFT=${1:?path of zxft}
. "$(dirname "$0")/../support/check_helpers.sh"
for tool in createhdf raw2hdf; do
    command -v $tool >/dev/null || { echo "FAIL: $tool (fuse-emulator-utils) is missing"; exit 1; }
done
in_workdir

head -c 3000 /dev/urandom >data.bin

# A RAW volume made and filled by zxft, then wrapped by raw2hdf: its geometry
# is the one raw2hdf picks for 32768 sectors, so the header gives it back.
"$ZXFT" create vol.raw --chs 64/16/32 >/dev/null
"$ZXFT" init vol.raw --chs 64/16/32 --yes >/dev/null
"$ZXFT" import vol.raw data.bin --chs 64/16/32 >/dev/null

# name | made by | format | data offset | sector size | fresh (to be initialised)
cases="v11|createhdf 64 16 32 v11.hdf|HDF|534|512|yes
v10|createhdf -v1.0 64 16 32 v10.hdf|HDF|128|512|yes
c11|createhdf -c 64 16 32 c11.hdf|HDF256|534|256|yes
r11|raw2hdf -v1.1 vol.raw r11.hdf|HDF|534|512|no
r10|raw2hdf -v1.0 vol.raw r10.hdf|HDF|128|512|no"

while IFS='|' read -r name make format off ss fresh; do
    f=$name.hdf
    $make >/dev/null 2>&1 || { fail "$name: $make failed"; continue; }
    size=$(stat -c %s "$f")
    run "$name info" 0 "$ZXFT" info "$f"
    grep -qx "Format: $format" out || fail "$name info: $(cat out)"
    grep -qx "Sector count: $(( (size - off) / ss ))" out || fail "$name info count: $(cat out)"
    cp "$f" "$name.pristine"

    if [ "$fresh" = yes ]; then
        run "$name init" 0 "$ZXFT" init "$f" --yes
        # The table stands at the data offset, not in the header.
        [ "$(hex_at "$f" "$off" 1)" = 41 ] || fail "$name init: no table at byte $off"
        cmp -s -n "$off" "$f" "$name.pristine" || fail "$name init wrote into the header"
        run "$name import" 0 "$ZXFT" import "$f" data.bin
    fi
    run "$name ls" 0 "$ZXFT" ls "$f" D
    grep -q '^data  .* C 25000,3000$' out || fail "$name ls D: $(cat out)"
    mkdir -p "x$name"
    run "$name export" 0 "$ZXFT" export "$f" D:data --bin -C "x$name"
    cmp -s "x$name/data.bin" data.bin || fail "$name export: the file came back different"
    run "$name guess" 0 "$ZXFT" guess "$f"
    [ "$fresh" = yes ] && ! cmp -s -n "$off" "$f" "$name.pristine" && fail "$name import wrote into the header"

    if [ "$ss" = 512 ]; then
        # convert: the RAW copy is the data from the offset on.
        run "$name convert" 0 "$ZXFT" convert "$f" "$name.raw"
        cmp -s -i "$off:0" "$f" "$name.raw" || fail "$name convert: RAW differs from the data"
        # write: the drive gets the data from the offset on.
        head -c $(( size - off )) /dev/zero >"$name.drive"
        run "$name write" 0 "$ZXFT" write "$f" "$name.drive" --yes
        cmp -s -i "$off:0" "$f" "$name.drive" || fail "$name write: drive differs from the data"
    fi
    run "$name erase" 0 "$ZXFT" erase "$f" D:data --yes
    run "$name ls after erase" 0 "$ZXFT" ls "$f" D
    grep -q '^data ' out && fail "$name erase: the file is still listed"
    cmp -s -n "$off" "$f" "$name.pristine" || fail "$name: the header changed"
done <<<"$cases"

# Headers whose data offset cannot be right.
# name | made by | offset written | text
bad="v11 offset inside its 534 bytes|createhdf 40 4 16|128|at byte 128, inside the header's own 534 bytes
v10 offset inside its 128 bytes|createhdf -v1.0 40 4 16|64|at byte 64, inside the header's own 128 bytes
offset past the end|createhdf 1 1 1|65535|at byte 65535, past the end of the file (1046 bytes)"
head -c 20000000 /dev/zero >drive.bin
cp drive.bin drive.pristine
while IFS='|' read -r name make offset text; do
    $make bad.hdf >/dev/null 2>&1 || { fail "$name: $make failed"; continue; }
    put bad.hdf 9 "$(le16 "$offset")"
    cp bad.hdf bad.pristine
    for cmd in "info bad.hdf" "ls bad.hdf" "ls bad.hdf A" "init bad.hdf --yes" \
               "import bad.hdf data.bin" "export bad.hdf A:0 -C xbad" "erase bad.hdf A:0 --yes" \
               "guess bad.hdf" "convert bad.hdf bad.raw" "write bad.hdf drive.bin --yes"; do
        # shellcheck disable=SC2086
        run "$name: $cmd" 1 "$ZXFT" $cmd
        expect_err "$name: $cmd" "Error: bad.hdf: The HDF header puts the sector data $text."
    done
    cmp -s bad.hdf bad.pristine || fail "$name: the image was written"
    cmp -s drive.bin drive.pristine || fail "$name: the drive was written"
    [ -e bad.raw ] && fail "$name: convert made a file"
done <<<"$bad"

[ "$fails" = 0 ] || exit 1
echo "all HDF version cases passed"
