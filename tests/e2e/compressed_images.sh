#!/usr/bin/env bash
# zxft.exe reads and writes .xz and .zst images as the Linux program does:
# an image written into either by zxft.exe is what xz or zstd decompress to
# the image the native zxft writes plain; an image compressed by the tools
# is read back whole by zxft.exe, and its volume listed as the native zxft
# lists the plain one.
#   tests/e2e/compressed_images.sh WINDOWS_BUILD_FOLDER NATIVE_ZXFT
set -uo pipefail
. "$(dirname "$0")/helpers/lib.sh" "${1:-}" "${2:-}"
e2e_need_zxft
need xz zstd zmakebas

work="$E2E_TMP/files"
mkdir -p "$work"
cd "$work" || fail "no work folder"
vol=(--format raw --chs 40/8/32)
truncate -s $((40 * 8 * 32 * 512)) card.raw
printf '10 PRINT "HELLO"\n20 GO TO 10\n' >rocket.bas
zmakebas -n rocket -o rocket.tap rocket.bas || fail "zmakebas failed"
"$E2E_ZXFT" init card.raw "${vol[@]}" --yes >zxft.log 2>&1 &&
    "$E2E_ZXFT" import card.raw rocket.tap "${vol[@]}" >>zxft.log 2>&1 &&
    "$E2E_ZXFT" convert card.raw card.hdf >>zxft.log 2>&1 ||
    { cat zxft.log; fail "zxft could not make the volume"; }
"$E2E_ZXFT" ls card.raw R "${vol[@]}" >listing || fail "zxft ls of the plain volume"
grep -q rocket listing || fail "the plain volume does not list rocket: $(cat listing)"

e2e_start_console
# suffix, the tool that decompresses it
while read -r s tool; do
    # Written by zxft.exe: the RAW image as HDF (a header made) into
    # .hdf.xz, and that HDF back as RAW into .raw.xz.
    if ! wzxft convert card.raw "out.hdf.$s" >out.log 2>&1; then
        grep -q "this build does not read or write .$s images" out.log &&
            fail ".$s: zxft.exe was built without its codec (tools/build-win-deps.sh, then make windows)"
        fail ".$s: zxft.exe convert into .hdf.$s: $(cat out.log)"
    fi
    "$tool" -dc "out.hdf.$s" | cmp -s - card.hdf || fail ".$s: the HDF zxft.exe wrote differs from the native one"
    wzxft convert card.hdf "out.raw.$s" >out.log 2>&1 || fail ".$s: zxft.exe convert into .raw.$s: $(cat out.log)"
    "$tool" -dc "out.raw.$s" | cmp -s - card.raw || fail ".$s: $tool does not give back the image zxft.exe wrote"
    # Made by the tool, read by zxft.exe: info, ls, and a convert back to plain.
    "$tool" -q -c card.hdf >"tool.hdf.$s"
    wzxft info "tool.hdf.$s" >info.log 2>&1 || fail ".$s: zxft.exe info: $(cat info.log)"
    grep -qx $'Format: HDF\r\\?' info.log || fail ".$s: zxft.exe info of $tool's image: $(cat info.log)"
    wzxft ls "tool.hdf.$s" R >ls.log 2>&1 || fail ".$s: zxft.exe ls: $(cat ls.log)"
    diff <(tr -d '\r' <ls.log) <("$E2E_ZXFT" ls card.hdf R) >/dev/null ||
        fail ".$s: zxft.exe lists $tool's volume as $(cat ls.log)"
    rm -f back.raw
    wzxft convert "tool.hdf.$s" back.raw >out.log 2>&1 && cmp -s back.raw card.raw ||
        fail ".$s: zxft.exe convert of $tool's image does not give the image: $(cat out.log)"
    echo "ok: .$s written and read by zxft.exe"
done <<'CASES'
xz xz
zst zstd
CASES
echo "PASS: compressed images (.xz and .zst written by zxft.exe as xz and zstd read them, and theirs read by zxft.exe)"
