#!/usr/bin/env bash
# Builds the release archives: a Windows zip and a Linux tarball.
set -euo pipefail
win=${1:?windows build folder}
native=${2:?native build folder}
top=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^project(zxft VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
out="$top/dist"
rm -rf "$out"
mkdir -p "$out/zxft-$version-windows/help" "$out/zxft-$version-linux/help"

w="$out/zxft-$version-windows"
cp "$win/zxft-gui.exe" "$win/zxft.exe" "$w/"
x86_64-w64-mingw32-strip "$w"/*.exe 2>/dev/null || true
cp "$top/help/help.htm" "$w/help/"
cp "$top/README.md" "$w/README.txt"
(cd "$out" && zip -qr "zxft-$version-windows.zip" "zxft-$version-windows")

l="$out/zxft-$version-linux"
cp "$native/zxft" "$l/"
strip "$l/zxft" 2>/dev/null || true
cp "$top/help/help.htm" "$l/help/"
cp "$top/README.md" "$l/"
tar -C "$out" -czf "$out/zxft-$version-linux.tar.gz" "zxft-$version-linux"

ls -l "$out"/*.zip "$out"/*.tar.gz
