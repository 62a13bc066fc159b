#!/usr/bin/env bash
# Named files of no kind the import takes are told on stderr, the others are
# still imported, and the exit status is 1.
set -u
Z="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../support/check_helpers.sh"
in_workdir

initialised_volume "$Z" v.img
head -c 700 /dev/urandom > apple.bin
head -c 900 /dev/urandom > banana.bin
echo "some notes" > notes.doc
echo "read me" > readme
out=$("$Z" import v.img apple.bin notes.doc readme banana.bin 2>err); rc=$?
expect_eq "$rc" "1" "exit"
expect_eq "$out" "$(printf 'apple.bin: bytes apple -> A:apple\nbanana.bin: bytes banana -> B:banana')" "stored"
expect_eq "$(cat err)" "$(printf 'zxft import: skipped notes.doc: not a tape, screen, snapshot or plain file\nzxft import: skipped readme: not a tape, screen, snapshot or plain file')" "skipped lines"
expect_eq "$("$Z" ls v.img B | head -1 | cut -c1-6)" "banana" "the file after the skipped ones"

checks_done "import skipped"
