#!/usr/bin/env bash
# The zxft of the release tarball runs on older systems: it needs no glibc
# symbol newer than 2.28 (a static program needs none). Prints the newest.
#   tests/package/glibc.sh PORTABLE_ZXFT VERSION
set -u
source "$(dirname "$(realpath "$0")")/../support/check_helpers.sh"
zxft=${1:?portable zxft}
need objdump
oldest_allowed=2.28
if ! objdump -p "$zxft" | grep -q 'NEEDED'; then
  echo "newest glibc symbol: none ($zxft is statically linked)"
else
  newest=$(objdump -T "$zxft" | grep -o 'GLIBC_[0-9][0-9.]*' | sed 's/GLIBC_//' | sort -V | tail -1)
  echo "newest glibc symbol: GLIBC_$newest"
  [ "$(printf '%s\n%s\n' "$newest" "$oldest_allowed" | sort -V | tail -1)" = "$oldest_allowed" ] ||
    fail "$zxft needs GLIBC_$newest, newer than $oldest_allowed"
  objdump -p "$zxft" | grep 'NEEDED' | grep -qv -e 'libc\.so' -e 'libm\.so' -e 'ld-linux' &&
    fail "$zxft needs libraries besides the C library: $(objdump -p "$zxft" | grep NEEDED)"
fi
run "portable zxft --version" 0 "$zxft" --version
expect_out "portable zxft --version" "zxft ${2:?version}"
checks_done "glibc check"
