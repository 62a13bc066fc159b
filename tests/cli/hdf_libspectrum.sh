#!/usr/bin/env bash
# zxft's HDF header as libspectrum (Debian's libspectrum-dev) reads it: the
# same geometry and the same sector size. The checker is built here from
# the header writer's own source, whatever flags the build under test used.
set -u
: "${1:?usage: hdf_libspectrum.sh PATH_TO_ZXFT}"
src=$(cd "$(dirname "$0")/../.." && pwd)
cxx=${CXX:-c++}

if ! pkg-config --exists libspectrum 2>/dev/null; then
    echo "skipped: libspectrum-dev is not installed"
    exit 77
fi
if ! command -v "$cxx" >/dev/null; then
    echo "skipped: no C++ compiler"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2046
if ! "$cxx" -std=c++20 -I"$src" "$src/tests/cli/hdf_libspectrum_check.cpp" "$src/drives/HdfHeader.cpp" \
        $(pkg-config --cflags --libs libspectrum) -o "$work/check" 2>"$work/cc.log"; then
    cat "$work/cc.log"
    echo "FAIL: the checker does not build"
    exit 1
fi

fails=0
# cylinders heads sectors-per-track sector-size
while read -r c h s size; do
    if "$work/check" "$work/t.hdf" "$c" "$h" "$s" "$size"; then
        echo "ok: $c/$h/$s with $size-byte sectors"
    else
        echo "FAIL: $c/$h/$s with $size-byte sectors"
        fails=$((fails + 1))
    fi
done <<'CASES'
980 8 32 256
980 8 32 512
20 4 16 512
1 1 1 256
4000 16 63 512
CASES
[ $fails -eq 0 ]
