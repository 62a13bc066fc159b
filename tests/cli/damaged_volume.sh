#!/usr/bin/env bash
# A card whose catalogue header was damaged: import and erase into that
# zonari are refused with the fault named, exit 1, and the image does not
# change by a byte; other zonaris still take files; ls and export still
# give what lies inside the zonari.
set -u
Z="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../support/check_helpers.sh"
in_workdir

initialised_volume "$Z" v.img
head -c 700 /dev/urandom > apple.bin
head -c 900 /dev/urandom > banana.bin
cp apple.bin avocado.bin
expect_eq "$("$Z" import v.img apple.bin)" "apple.bin: bytes apple -> A:apple" "import into a sound zonari"
# Zonari A's header is sector 256 (cylinder 1 of 8 x 32): NextFree = 1.
put v.img $((256 * 512)) '\x01\x00'
cp v.img before.img

out=$("$Z" import v.img avocado.bin banana.bin 2>err); rc=$?
expect_eq "$rc" "1" "import into the damaged zonari: exit"
expect_eq "$(cat err)" "zxft import: avocado.bin was not imported (Damaged zonari: zonari A: next free sector 1 lies in the catalogue)" "import refusal"
expect_eq "$out" "banana.bin: bytes banana -> B:banana" "the next file goes to its sound zonari"
# The table and zonari A (sectors 0 to 1023) are as they were; banana went to B.
cmp -s <(head -c $((1024 * 512)) v.img) <(head -c $((1024 * 512)) before.img) ||
  fail "zonari A changed although the import was refused"

cp v.img before.img
"$Z" erase v.img A:0 --yes >/dev/null 2>err; rc=$?
expect_eq "$rc" "1" "erase in the damaged zonari: exit"
expect_eq "$(cat err)" "zxft erase: Damaged zonari: zonari A: next free sector 1 lies in the catalogue" "erase refusal"
cmp -s v.img before.img || fail "erase changed the image"

expect_eq "$("$Z" ls v.img A | head -1 | cut -c1-24)" "apple            C 25000" "ls still lists the file"
# ls tells the damage as import does, exit 1, and counts no negative space.
out=$("$Z" ls v.img A 2>err); rc=$?
expect_eq "$rc" "1" "ls of the damaged zonari: exit"
expect_eq "$(cat err)" "zxft ls: Damaged zonari: zonari A: next free sector 1 lies in the catalogue" "ls damage"
expect_eq "$(echo "$out" | tail -1)" "Used: 0 KB, Free: 382 KB" "ls usage of the damaged zonari"
"$Z" ls v.img A --json 2>/dev/null | grep -q '"usedKB":0,"freeKB":382,"usedSectors":0,"freeSectors":764' ||
  fail "ls --json usage of the damaged zonari: $("$Z" ls v.img A --json 2>&1)"
mkdir out
"$Z" export v.img A:0 --bin -C out >/dev/null || fail "export of a file inside the zonari"
cmp -s apple.bin out/apple.bin || fail "exported file differs"

# An entry pointing past the zonari's end (A has 768 sectors): not read.
put v.img $((257 * 512 + 22)) '\xff\x02'
"$Z" export v.img A:0 --bin -C out2 >/dev/null 2>err; rc=$?
expect_eq "$rc" "1" "export of a file outside its zonari: exit"
expect_eq "$(cat err)" "zxft export: Damaged zonari: zonari A: file apple lies outside the zonari (sectors 767 to 768 of 768)" \
  "export refusal"
[ -e out2/apple.bin ] && fail "a file outside its zonari was exported"

checks_done "damaged volume"
