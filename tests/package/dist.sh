#!/usr/bin/env bash
# make dist's archives: two runs of tools/make-dist.sh over the same tree
# give byte-equal archives (the .deb built anew each time), the tarball's
# entries are sorted, owned by root and dated by the last commit, its
# licences cover every library linked into its static zxft, and the
# install lines of its README work on a root that has none of the folders.
#   tests/package/dist.sh NATIVE_BUILD_FOLDER WINDOWS_BUILD_FOLDER|none VERSION
set -u
source "$(dirname "$(realpath "$0")")/../support/check_helpers.sh"
build=$(realpath "${1:?native build folder}")
win=${2:?windows build folder or none}
[ "$win" = none ] || win=$(realpath "$win")
version=${3:?version}
need dpkg-buildpackage dh tar gzip nm strip sha256sum
[ "$win" = none ] || need zip unzip x86_64-w64-mingw32-strip
top=$(cd "$(dirname "$(realpath "$0")")/../.." && pwd)
in_workdir

command -v ccache >/dev/null && export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
export DEB_BUILD_OPTIONS=parallel=2
epoch=$(git -C "$top" log -1 --format=%ct)
for run in first second; do
  bash "$top/tools/make-dist.sh" "$win" "$build" "$T/$run" >"$run.log" 2>&1 ||
    { cat "$run.log"; echo "FAIL: make-dist.sh ($run run)"; exit 1; }
  # Files copied a second later must not make other archives.
  sleep 1
done
echo "first run:"; sed 's/^/  /' first/SHA256SUMS
tarball=zxft-$version-linux-x86_64.tar.gz
want="$tarball zxft_${version}_$(dpkg --print-architecture).deb"
[ "$win" = none ] || want="zxft-$version-windows.zip $want"
expect_eq "$(awk '{print $2}' first/SHA256SUMS | paste -sd' ')" "$want" "the archives of make dist"
expect_eq "$(cat second/SHA256SUMS)" "$(cat first/SHA256SUMS)" "the digests of two runs"

# Every entry: root's, dated by the last commit, in name order.
tar -tvf "first/$tarball" --numeric-owner --full-time >entries
awk '$2 != "0/0" {print $2 " " $NF}' entries >unowned
[ -s unowned ] && fail "entries not root's: $(head -3 unowned | paste -sd' ')"
when=$(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
TZ=UTC tar -tvf "first/$tarball" --full-time | awk -v w="$when" '$4 " " $5 != w {print $NF}' >undated
[ -s undated ] && fail "entries not dated $when: $(head -3 undated | paste -sd' ')"
tar -tf "first/$tarball" >names
expect_eq "$(cat names)" "$(LC_ALL=C sort names)" "the tarball's entries in name order"

tar -xzf "first/$tarball"
l=zxft-$version-linux
# A library's symbols in the static zxft name the licence it needs.
for entry in "ZSTD_compressStream2 libzstd1" "lzma_code liblzma5" "deflate zlib1g" \
             "archive_read_new libarchive13" "BZ2_bzDecompress libbz2-1.0" "nettle_aes128_encrypt libnettle8" \
             "malloc libc6" "_ZSt9terminatev libstdc++6"; do
  read -r symbol package <<<"$entry"
  nm "$build/portable/zxft" | grep -q " [TtWw] $symbol\$" || continue
  [ -f "$l/licenses/$package.txt" ] || fail "zxft carries $package ($symbol) but licenses/ lacks it"
done

# The README's install lines, as printed, into a root with no folders.
grep '^  sudo install ' "$l/README.txt" >install-lines
[ "$(wc -l <install-lines)" -ge 4 ] || fail "the README has no install lines: $(cat install-lines)"
mkdir fresh
(cd "$l" && sed "s|^  sudo ||; s| /usr/local/| $T/fresh/usr/local/|g" ../install-lines | bash -e) ||
  fail "the README's install lines fail on a fresh root"
for f in bin/zxft share/man/man1/zxft.1 share/bash-completion/completions/zxft \
         share/zsh/site-functions/_zxft; do
  [ -f "fresh/usr/local/$f" ] || fail "the README's install lines put no /usr/local/$f"
done
run "installed zxft" 0 fresh/usr/local/bin/zxft --version
expect_out "installed zxft" "zxft $version"

if [ "$win" != none ]; then
  unzip -Z -T "first/zxft-$version-windows.zip" >zipinfo
  grep -q "licenses/libz-mingw-w64.txt" zipinfo || fail "the zip lacks zlib's licence"
  if grep -qa archive_read_new "$win/zxft.exe"; then
    grep -q "licenses/libarchive.txt" zipinfo || fail "the zip lacks libarchive's licence"
  fi
  unzip -Z1 "first/zxft-$version-windows.zip" >zipnames
  expect_eq "$(cat zipnames)" "$(LC_ALL=C sort zipnames)" "the zip's entries in name order"
fi
checks_done "release archives"
