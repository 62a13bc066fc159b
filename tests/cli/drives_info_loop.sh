#!/usr/bin/env bash
# `zxft info` and `zxft drives` on a loop device standing in for a card: the
# kernel's size of the device counts, not its file's. Needs root on Linux;
# skips (77) otherwise.
set -u
source "$(dirname "$(realpath "$0")")/../support/check_helpers.sh"
ZXFT=$(realpath "${1:?usage: drives_info_loop.sh PATH_TO_ZXFT}")
need_loop_devices
in_loop_workdir

head -c 4194304 /dev/zero >card.img
# Sector 0 of an 8-bit zonari medium read raw: A, B, C at 0, 12, 24; J, R at 444, 446.
for at in 0:A 12:B 24:C 444:J 446:R; do
    printf '%s' "${at#*:}" | dd of=card.img bs=1 seek="${at%%:*}" conv=notrunc status=none
done
loopdev=$(attach --sizelimit 3145728 card.img) || { echo "FAIL: no loop device could be attached"; exit 1; }
run "loop device" 0 "$ZXFT" info "$loopdev"
expect_out "loop device" "Source: Drive $loopdev selected
Medium: Zonari DoS 8-bit
Format: HDF256
Geometry: 96/2/32
Sector count: 6144
Description: 
Used by the volume: not known, the zonari table holds no zonari"
run "drives" 0 "$ZXFT" drives
grep -qxF "$loopdev: 6144 sectors = 3 MB  (fixed, loop)" out || fail "drives does not list $loopdev: $(cat out)"
run "drives --json" 0 "$ZXFT" drives --json
grep -qF "{\"drive\":\"$loopdev\",\"answered\":true,\"bytes\":3145728," out &&
    grep -qF '"kind":"fixed","transport":"loop"}' out || fail "drives --json: $(cat out)"

# A drive past 65535 cylinders of 32 heads x 32 sectors is proposed one that
# fits, and plan says which.
truncate -s 40G big.img
bigdev=$(attach big.img) || fail "no loop device for big.img"
run "info of a 40 GB drive" 0 "$ZXFT" info "$bigdev"
grep -qxF "Geometry: 5221/255/63" out || fail "40 GB drive: $(cat out)"
run "plan of a 40 GB drive" 0 "$ZXFT" plan "$bigdev"
expect_err "plan of a 40 GB drive" "32 heads x 32 sectors per track would need 81920 cylinders, more than 65535: planned for 5221/255/63"

# The disk the system runs from is marked, and no command writes it, not
# even with --force. (Each try stops at the claim; without --yes, init and
# erase would refuse before writing anyway, should the claim ever let it by.)
root=$(findmnt -no SOURCE / 2>/dev/null)
disk=$root
[ -b "$root" ] && parent=$(lsblk -no PKNAME "$root" 2>/dev/null | head -1) && [ -n "$parent" ] && disk=/dev/$parent
if [ -b "$disk" ]; then
    run "drives marks the system disk" 0 "$ZXFT" drives
    grep -qE "^$disk: .*\(system disk(, [a-z0-9]+)?\)\$" out || fail "system disk $disk not marked: $(cat out)"
    for cmd in "init $disk" "init $disk --grow" "erase $disk A:0"; do
        # shellcheck disable=SC2086
        run "$cmd" 1 "$ZXFT" $cmd
        expect_err "$cmd" "zxft ${cmd%% *}: $disk holds the running system (/ is on it): it is never written, not even with --force"
    done
else
    echo "no block device under / ($root): the system disk checks are skipped"
fi
checks_done drives_info_loop
