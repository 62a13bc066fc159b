#!/usr/bin/env bash
# The symbol check over three small libraries, one of which calls up into a
# library it does not link: the check must name that call, and pass once the
# call is gone. Arguments: the C++ compiler and ar.
set -euo pipefail
cxx=${1:-c++} ar=${2:-ar}
check="$(cd "$(dirname "$0")" && pwd)/links.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

library() {  # name, source
  printf '%s\n' "$2" > "$1.cpp"
  "$cxx" -c "$1.cpp" -o "$1.o"
  rm -f "lib$1.a"
  "$ar" rcs "lib$1.a" "$1.o"
}
run() { bash "$check" "low=libc_low.a=" "mid=libc_mid.a=low,m" "top=libc_top.a=mid"; }

library c_top 'int Mid(); int Top() { return Mid() + 1; }'
library c_mid 'int Low(); int Mid() { return Low() + 1; }'
# The ground floor calls up into the library above it.
library c_low 'int Mid(); int Low() { return 1; } int Up() { return Mid(); }'
set +e
out=$(run)
rc=$?
set -e
echo "$out"
[ "$rc" -ne 0 ] || { echo "FAIL: an upward call passed"; exit 1; }
grep -q '^low: uses Mid() of mid' <<< "$out" || { echo "FAIL: the upward call is not named"; exit 1; }
[ "$(grep -c ': uses ' <<< "$out")" -eq 1 ] || { echo "FAIL: calls down the layers named too"; exit 1; }

library c_low 'int Low() { return 1; }'
run || { echo "FAIL: the mended libraries did not pass"; exit 1; }
