#!/usr/bin/env bash
# Both Windows programs carry the version of CMakeLists.txt where Explorer
# reads it (the fixed numbers and the strings of their version resource),
# each under its own file name, and the version zxft.exe prints is the same.
#   tests/e2e/version_resource.sh WINDOWS_BUILD_FOLDER [NATIVE_ZXFT]
set -uo pipefail
. "$(dirname "$0")/helpers/lib.sh" "${1:-}" "${2:-}"
need python3

top="$(cd "$(dirname "$0")/../.." && pwd)"
version="$(sed -n 's/^project(zxft VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")"
[ -n "$version" ] || fail "no version in CMakeLists.txt"
# version_of EXE: the file version's numbers, then FileVersion,
# ProductVersion and OriginalFilename, one a line.
version_of() {
    python3 - "$1" <<'PY'
import re, struct, sys
data = open(sys.argv[1], "rb").read()
i = data.find(b"\xbd\x04\xef\xfe")  # VS_FIXEDFILEINFO's signature
if i < 0:
    sys.exit("no version resource")
ms, ls = struct.unpack_from("<II", data, i + 8)
print(f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}")
for key in ("FileVersion", "ProductVersion", "OriginalFilename"):
    m = re.search(key.encode("utf-16-le") + rb"(?:\x00\x00)+((?:[^\x00].|\x00[^\x00])*?)\x00\x00", data, re.S)
    print(m.group(1).decode("utf-16-le") if m else "-")
PY
}
for exe in zxft.exe zxft-gui.exe; do
    [ -f "$E2E_WIN_BUILD/$exe" ] || { echo "SKIP: $exe is not built"; exit 77; }
    got="$(version_of "$E2E_WIN_BUILD/$exe" | paste -sd' ')"
    [ "$got" = "$version.0 $version $version $exe" ] ||
        fail "$exe: the version resource reads \"$got\", not \"$version.0 $version $version $exe\""
done
e2e_start_console
got="$(wzxft --version 2>&1 | tr -d '\r')"
case "$got" in *"$version"*) ;; *) fail "zxft.exe --version prints \"$got\"" ;; esac
echo "PASS: version resource ($version in zxft.exe and zxft-gui.exe)"
