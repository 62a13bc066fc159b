#!/usr/bin/env bash
# Builds the release: a Windows zip, a Linux tarball and a Debian package,
# named by the version of CMakeLists.txt, and prints the SHA-256 of each.
#   tools/make-dist.sh WINDOWS_BUILD_FOLDER|none NATIVE_BUILD_FOLDER [OUTPUT_FOLDER]
# "none" leaves the zip out, for a machine without the Windows build.
# The archives are byte-equal from run to run: every entry is dated
# SOURCE_DATE_EPOCH (the last commit's time when unset), owned by root and
# stored in name order.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
win=none
[ "${1:?windows build folder or none}" = none ] || win=$(cd "$1" && pwd)
native=$(cd "${2:?native build folder}" && pwd)
out=${3:-$top/dist}
version=$(sed -n 's/^project(zxft VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$top" log -1 --format=%ct 2>/dev/null ||
                      date -d "$(dpkg-parsechangelog -l "$top/debian/changelog" -S Date)" +%s)
fi
export SOURCE_DATE_EPOCH
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)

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
# settle FOLDER: the same modes and dates on every run, whatever the umask
# and the clock said when the files were copied.
settle() {
  chmod -R u=rwX,go=rX "$1"
  find "$1" -exec env TZ=UTC touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

if [ "$win" != none ]; then
  w="$out/zxft-$version-windows"
  mkdir -p "$w/help"
  cp "$win/zxft-gui.exe" "$win/zxft.exe" "$w/"
  x86_64-w64-mingw32-strip "$w"/*.exe
  cp "$win/help/help.htm" "$w/help/"
  readme README-windows.txt "$w/README.txt" crlf
  sed 's/$/\r/' "$top/LICENSE" >"$w/LICENSE.txt"
  licenses "$w/licenses" mingw-w64-common gcc-mingw-w64-base libz-mingw-w64
  # liblzma, libzstd and libarchive, where the Windows build linked them (tools/build-win-deps.sh).
  if [ -d "$win/licenses" ]; then cp "$win"/licenses/*.txt "$w/licenses/"; fi
  settle "$w"
  # zip keeps local times: in UTC they are the same on every machine.
  (cd "$out" && find "zxft-$version-windows" | LC_ALL=C sort |
     TZ=UTC zip -qX -@ "zxft-$version-windows.zip")
  rm -rf "$w"
fi

l="$out/zxft-$version-linux"
mkdir -p "$l/help" "$l/completions"
cp "$native/portable/zxft" "$l/"
strip "$l/zxft"
cp "$native/share/man/man1/zxft.1" "$l/"
cp "$native/share/bash-completion/completions/zxft" "$native/share/zsh/_zxft" "$l/completions/"
cp "$native/help/help.htm" "$l/help/"
readme README-linux.txt "$l/README.txt"
cp "$top/LICENSE" "$l/"
# The static zxft carries the C and C++ runtime, the three codecs, and
# libarchive with what its zip reader calls (bzip2, nettle's AES and SHA-1).
licenses "$l/licenses" libc6 libstdc++6 zlib1g liblzma5 libzstd1 libarchive13 libbz2-1.0 libnettle8
settle "$l"
chmod 755 "$l/zxft"
tar -C "$out" --sort=name --format=gnu --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 \
    --numeric-owner -cf - "zxft-$version-linux" | gzip -9n >"$out/zxft-$version-linux-x86_64.tar.gz"
rm -rf "$l"

bash "$top/tools/make-deb.sh" "$out" >/dev/null
shopt -s nullglob
(cd "$out" && sha256sum -- *.zip *.tar.gz *.deb | tee SHA256SUMS)
