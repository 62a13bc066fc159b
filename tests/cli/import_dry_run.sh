#!/usr/bin/env bash
# import --dry-run on a real image with tapes made by the ZX tools (pasmo,
# zmakebas, tapeconv): it tells, line by line, what the import of the same
# files then does (also the files of a collection too large for zonari R),
# and the image keeps its bytes and its modification time.
set -u
Z="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../support/check_helpers.sh"
for tool in pasmo zmakebas tapeconv; do
    command -v $tool >/dev/null || { echo "skipped: $tool missing"; exit 77; }
done
in_workdir

# An image whose zonari R is one cylinder, made by the program's own init.
"$Z" create vol.hdf --chs 100/8/32 >/dev/null
"$Z" plan --chs 100/8/32 --table | sed 's/^R [0-9]* [0-9]*$/R 1 1/' > plan.txt
"$Z" init vol.hdf --plan plan.txt --yes >/dev/null || { echo "FAIL: init"; exit 1; }

# Code files of 20 KB named R...: six of them are more than R holds.
printf 'org 32768\nld a,1\nret\nds 20000\n' > blob.asm
files=()
for i in 1 2 3 4 5 6; do
    pasmo --tap --name "Rblob$i" blob.asm "blob$i.tap"
    files+=("blob$i.tap")
done
# A tape of a program and a code file, and the same as a TZX: the second
# copy clashes and is renamed (re1...), into R as well.
printf '10 PRINT "HELLO"\n20 GO TO 10\n' > hello.bas
zmakebas -a 10 -n Shello -o shello.tap hello.bas
cat shello.tap blob1.tap > mixed.tap
tapeconv mixed.tap mixed.tzx
files+=(mixed.tap mixed.tzx shello.tap)
printf 'not a ZX file' > readme.doc
files+=(readme.doc)

# One round: the rehearsal, then the import of the same files.
round() {
    local r=$1
    cp vol.hdf before.hdf
    touch -d '2001-01-01 00:00' vol.hdf
    local mtime dry_rc real_rc
    mtime=$(stat -c %Y vol.hdf)
    "$Z" import vol.hdf "${files[@]}" --dry-run > dry.out 2> dry.err; dry_rc=$?
    "$Z" import vol.hdf "${files[@]}" --dry-run --json > dry.json 2>/dev/null
    # -q hides no part of what a rehearsal tells.
    "$Z" import vol.hdf "${files[@]}" --dry-run -q > quiet.out 2>/dev/null
    cmp -s vol.hdf before.hdf; expect_eq "$?" "0" "$r: the volume's bytes after the rehearsal"
    expect_eq "$(stat -c %Y vol.hdf)" "$mtime" "$r: the volume's time after the rehearsal"
    expect_eq "$dry_rc" "1" "$r: a rehearsal with refusals exits 1"
    expect_eq "$(cat quiet.out)" "$(cat dry.out)" "$r: the rehearsal under -q"
    grep -q '^R .*does not fit: [0-9]* KB short' dry.out; expect_eq "$?" "0" "$r: R is told short: $(cat dry.out)"
    grep -q 'No place in zonari' dry.err; expect_eq "$?" "0" "$r: the refusals for room are told"
    if command -v python3 >/dev/null; then
        python3 -m json.tool dry.json >/dev/null; expect_eq "$?" "0" "$r: the rehearsal's JSON parses"
    fi

    "$Z" import vol.hdf "${files[@]}" > real.out 2> real.err; real_rc=$?
    expect_eq "$real_rc" "$dry_rc" "$r: the import's exit"
    expect_eq "$(cat real.out)" "$(cat dry.out)" "$r: the import's lines and table"
    expect_eq "$(cat real.err)" "$(cat dry.err)" "$r: the import's refusals"
    # Each file the rehearsal said would go in is in its zonari's catalogue.
    local line where name
    while IFS= read -r line; do
        where=${line##* -> }
        name=${where#?:}
        "$Z" ls vol.hdf "${where%%:*}" | cut -c1-15 | sed 's/ *$//' | grep -qxF -- "$name"
        expect_eq "$?" "0" "$r: $where, as the rehearsal told, is stored"
    done < <(grep ' -> ' dry.out)
}

round "into the empty R"
# Now R is full: the clashes are renamed into it while it has room, and
# the rest is refused, as the rehearsal tells again.
round "into the full R"

checks_done "import dry run"
