#!/usr/bin/env bash
# Builds the release: a Windows zip, a Linux tarball and a Debian package,
# named by the version of CMakeLists.txt, and prints the SHA-256 of each.
#   tools/make-dist.sh WINDOWS_BUILD_FOLDER NATIVE_BUILD_FOLDER
set -euo pipefail
win=$(cd "${1:?windows build folder}" && pwd)
native=$(cd "${2:?native build folder}" && pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^project(zxft VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
out="$top/dist"
rm -rf "$out"
mkdir -p "$out"

# readme TEMPLATE FILE [crlf]: the reader's README with the version filled in.
readme() {
  sed "s/@VERSION@/$version/g" "$top/packaging/$1" >"$2"
  [ "${3:-}" = crlf ] && sed -i 's/$/\r/' "$2"
  return 0
}
# licenses FOLDER PACKAGE...: the Debian copyright files of the runtime
# parts linked into the programs, one text per package.
licenses() {
  local dir=$1 p
  shift
  mkdir -p "$dir"
  for p in "$@"; do
    [ -f "/usr/share/doc/$p/copyright" ] || { echo "make-dist: no licence of $p" >&2; exit 1; }
    cp "/usr/share/doc/$p/copyright" "$dir/$p.txt"
  done
}

w="$out/zxft-$version-windows"
mkdir -p "$w/help"
cp "$win/zxft-gui.exe" "$win/zxft.exe" "$w/"
x86_64-w64-mingw32-strip "$w"/*.exe
cp "$win/help/help.htm" "$w/help/"
readme README-windows.txt "$w/README.txt" crlf
sed 's/$/\r/' "$top/LICENSE" >"$w/LICENSE.txt"
licenses "$w/licenses" mingw-w64-common gcc-mingw-w64-base libz-mingw-w64
# liblzma and libzstd, where the Windows build linked them (tools/build-win-deps.sh).
if [ -d "$win/licenses" ]; then cp "$win"/licenses/*.txt "$w/licenses/"; fi
(cd "$out" && zip -qr "zxft-$version-windows.zip" "zxft-$version-windows")

l="$out/zxft-$version-linux"
mkdir -p "$l/help" "$l/completions"
cp "$native/portable/zxft" "$l/"
strip "$l/zxft"
cp "$native/share/man/man1/zxft.1" "$l/"
cp "$native/share/bash-completion/completions/zxft" "$native/share/zsh/_zxft" "$l/completions/"
cp "$native/help/help.htm" "$l/help/"
readme README-linux.txt "$l/README.txt"
cp "$top/LICENSE" "$l/"
licenses "$l/licenses" libc6 libstdc++6
tar -C "$out" --owner=0 --group=0 -czf "$out/zxft-$version-linux-x86_64.tar.gz" "zxft-$version-linux"

bash "$top/tools/make-deb.sh" "$native" "$out" >/dev/null
rm -rf "$w" "$l"
(cd "$out" && sha256sum -- *.zip *.tar.gz *.deb | tee SHA256SUMS)
