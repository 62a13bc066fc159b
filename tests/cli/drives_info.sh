#!/usr/bin/env bash
# `zxft drives` and `zxft info` on images made by the Debian ZX tools, on
# hand-made files.
set -u
source "$(dirname "$(realpath "$0")")/../support/check_helpers.sh"
ZXFT=$(realpath "${1:?usage: drives_info.sh PATH_TO_ZXFT}")
need createhdf
in_workdir

# expect_info NAME EXPECTED_OUTPUT ZXFT_ARGS...
expect_info() {
    local name=$1 want=$2
    shift 2
    run "$name" 0 "$ZXFT" info "$@"
    expect_out "$name" "$want"
}

# expect_exit NAME STATUS STDERR_LINE ZXFT_ARGS...
expect_exit() {
    local name=$1 status=$2 line=$3
    shift 3
    run "$name" "$status" "$ZXFT" "$@"
    [ -z "$line" ] || grep -qxF -- "$line" err || fail "$name: stderr lacks the line '$line': $(cat err)"
}

# --- drives: one line per whole disk, in the drive list's format
if [ "$(uname -s)" = Linux ]; then
    "$ZXFT" drives >"$T/drives" 2>"$T/err" || fail "drives: exit $?"
    while IFS= read -r line; do
        [[ $line =~ ^(/dev/[^:]+):\ (Removable,\ )?([0-9]+)\ sectors\ =\ ([0-9]+)\ MB(\ \ .+)?$ ]] ||
            { fail "drives: bad line '$line'"; continue; }
        dev=${BASH_REMATCH[1]} count=${BASH_REMATCH[3]} mb=${BASH_REMATCH[4]}
        name=${dev#/dev/}
        sys=/sys/block/${name//\//!}
        [ -d "$sys" ] || fail "drives: $dev is not under /sys/block"
        [ -e "$sys/partition" ] && fail "drives: $dev is a partition"
        [[ $name == ram* || $name == zram* ]] && fail "drives: $dev is a ram disk"
        [[ $name == loop* ]] && [ ! -s "$sys/loop/backing_file" ] && fail "drives: $dev has no backing file"
        [ "$count" = "$(cat "$sys/size")" ] || fail "drives: $dev count $count, sysfs $(cat "$sys/size")"
        [ "$mb" = $((count / 2048)) ] || fail "drives: $dev MB $mb"
    done <"$T/drives"
fi

# --- HDF images made by createhdf (fuse-emulator-utils)
createhdf -v 1.0 20 4 16 "$T/plain.hdf" >/dev/null
createhdf -c -v 1.0 20 4 16 "$T/compact.hdf" >/dev/null
expect_info "createhdf plain" "Source: File selected
Medium: 
Format: HDF
Geometry: 20/4/16
Sector count: 1280" "$T/plain.hdf"
expect_info "createhdf -c" "Source: File selected
Medium: 
Format: HDF256
Geometry: 20/4/16
Sector count: 1280" "$T/compact.hdf"
expect_info "createhdf -c with overrides" "Source: File selected
Medium: 
Format: HDF256
Geometry: 1/2/3
Sector count: 7" "$T/compact.hdf" --chs 1/2/3 --count 7
# The header says HDF256: a --format that says otherwise is refused.
expect_exit "createhdf -c with a contradicting --format" 1 \
    "zxft info: --format raw contradicts the HDF256 header of $T/compact.hdf" \
    info "$T/compact.hdf" --format raw

# --- RAW files
head -c 16777216 /dev/zero >"$T/card.raw"
expect_info "RAW of 16 MiB" "Source: File selected
Medium: 
Format: RAW
Geometry: 128/8/32
Sector count: 32768" "$T/card.raw"

# A RAW dump of an 8-bit medium: the marks at 0, 6 and 12 switch to HDF 256.
head -c 1048576 /dev/zero >"$T/eight.raw"
printf 'A' | dd of="$T/eight.raw" bs=1 seek=0 conv=notrunc status=none
printf 'B' | dd of="$T/eight.raw" bs=1 seek=6 conv=notrunc status=none
printf 'C' | dd of="$T/eight.raw" bs=1 seek=12 conv=notrunc status=none
expect_info "RAW with 8-bit marks" "Source: File selected
Medium: Zonari DoS 8-bit
Format: HDF256
Geometry: 8/8/32
Sector count: 2048
Used by the volume: not known, the zonari table holds no zonari" "$T/eight.raw"

# --- bad input
: >"$T/empty"
expect_info "empty file" "Source: File selected
Medium: 
Format: RAW
Geometry: 0/8/32
Sector count: 0" "$T/empty"
printf 'RS-IDE\032' >"$T/tiny.hdf"
expect_info "HDF shorter than its header" "Source: File selected
Medium: 
Format: HDF
Geometry: 0/0/0
Sector count: 0" "$T/tiny.hdf"
expect_exit "missing file" 1 "zxft info: cannot read $T/missing.hdf: No such file or directory (Error: File open failed.)" info "$T/missing.hdf"
expect_exit "a folder" 1 "zxft info: $T is a directory, not an image file or a drive." info "$T"
if [ "$(id -u)" -ne 0 ]; then
    cp "$T/card.raw" "$T/locked.raw" && chmod 000 "$T/locked.raw"
    expect_exit "unreadable file" 1 "zxft info: cannot read $T/locked.raw: Permission denied (Error: File open failed.)" info "$T/locked.raw"
fi
expect_exit "no target" 2 "" info
expect_exit "bad --chs" 2 "" info "$T/card.raw" --chs 1/2
expect_exit "bad --format" 2 "" info "$T/card.raw" --format hdf512
expect_exit "bad --count" 2 "" info "$T/card.raw" --count 4294967296

checks_done drives_info
