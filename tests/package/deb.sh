#!/usr/bin/env bash
# The Debian package as a user gets it: built from the native build,
# unpacked into a scratch root, its zxft, manual page and help run from
# there, and lintian on it with no error.
#   tests/package/deb.sh NATIVE_BUILD_FOLDER VERSION
set -u
source "$(dirname "$(realpath "$0")")/../support/check_helpers.sh"
build=$(realpath "${1:?native build folder}")
version=${2:?version}
need dpkg-deb dpkg-shlibdeps lintian man
top=$(cd "$(dirname "$(realpath "$0")")/../.." && pwd)
in_workdir

deb=$(bash "$top/tools/make-deb.sh" "$build" "$T/pkg") || { echo "FAIL: make-deb.sh"; exit 1; }
expect_eq "$(basename "$deb")" "zxft_${version}_$(dpkg --print-architecture).deb" "package name"
expect_eq "$(dpkg-deb -f "$deb" Package Version | paste -sd' ')" "Package: zxft Version: $version" \
  "package fields"
dpkg-deb -f "$deb" Depends | grep -q 'libc6 (>= ' || fail "Depends names no libc6: $(dpkg-deb -f "$deb" Depends)"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no description"

dpkg -x "$deb" root || { echo "FAIL: dpkg -x"; exit 1; }
for f in usr/bin/zxft usr/share/man/man1/zxft.1.gz usr/share/bash-completion/completions/zxft \
         usr/share/zsh/vendor-completions/_zxft usr/share/doc/zxft/help/help.htm \
         usr/share/doc/zxft/copyright usr/share/doc/zxft/changelog.gz; do
  [ -f "root/$f" ] || fail "the package has no /$f"
done

run "zxft --version" 0 root/usr/bin/zxft --version
expect_out "zxft --version" "zxft $version"
run "zxft help" 0 root/usr/bin/zxft help
grep -q '^Usage: zxft COMMAND' out || fail "zxft help: $(head -3 out)"
# The manual page shows every command of the program's own help.
MANWIDTH=200 run "man -l" 0 man -l root/usr/share/man/man1/zxft.1.gz
mv out man.txt
grep -q "zxft $version" man.txt || fail "the manual page names no version $version"
root/usr/bin/zxft help | sed -n 's/^  \(zxft [a-z]*\) .*/\1/p; s/^  \(zxft [a-z]*\)$/\1/p' >commands
[ -s commands ] || fail "zxft help lists no commands"
while read -r command; do
  grep -q "^ *$command\b" man.txt || fail "the manual page has no section for $command"
done <commands
grep -q -- '--verify' man.txt || fail "the manual page lacks write's --verify"

lintian --tag-display-limit 0 "$deb" >lintian.txt 2>&1
echo "lintian:"; sed 's/^/  /' lintian.txt
! grep -q '^E: ' lintian.txt || fail "lintian reports errors"
checks_done "Debian package"
