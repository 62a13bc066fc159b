#!/usr/bin/env bash
# Cross-builds liblzma and libzstd for the Windows programs from Debian's
# source packages, static and with their threads, so that zxft.exe reads and
# writes .xz and .zst images as the Linux program does; and libarchive, with
# zlib (libz-mingw-w64-dev), liblzma and libzstd and nothing else, so that
# both programs import from .zip and .tar archives as the Linux one does.
#   tools/build-win-deps.sh [PREFIX]        (default: build-win-deps/ at the top)
# PREFIX/include and PREFIX/lib then hold the headers and the static
# libraries that platform/compressed/CMakeLists.txt looks for, and
# PREFIX/licenses the licence of each, which the Windows zip ships. A second
# run with the libraries of the same versions in place does nothing.
# The sources come from `apt-get source`, which needs a deb-src entry
# (tools/install-deps.sh adds one for the machine's suites).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
prefix=$(mkdir -p "${1:-$top/build-win-deps}" && cd "${1:-$top/build-win-deps}" && pwd)
host=x86_64-w64-mingw32
jobs=$(nproc 2>/dev/null || echo 2)

command -v "$host-gcc" >/dev/null || { echo "build-win-deps: no $host-gcc" >&2; exit 1; }

# The versions apt offers of a source package, newest first: a mirror may
# lack the newest one's files, and then the next is fetched.
versions_of() { apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -Vru; }
xz_versions=$(versions_of xz-utils)
zstd_versions=$(versions_of libzstd)
archive_versions=$(versions_of libarchive)
built_all() { [ -f "$prefix/lib/liblzma.a" ] && [ -f "$prefix/lib/libzstd.a" ] && [ -f "$prefix/lib/libarchive.a" ]; }
if [ -z "$xz_versions" ] || [ -z "$zstd_versions" ] || [ -z "$archive_versions" ]; then
  # Without the source lists, what was built before is kept.
  built_all && exit 0
  echo "build-win-deps: no deb-src entry for xz-utils, libzstd and libarchive (run tools/install-deps.sh)" >&2
  exit 1
fi
compiler=$($host-gcc -dumpversion)
# Built before from versions still offered, by the same compiler: nothing to do.
if built_all && [ -f "$prefix/built" ]; then
  read -r built_xz built_zstd built_archive built_compiler <"$prefix/built" || true
  if grep -qxF -- "${built_xz:-}" <<<"$xz_versions" && grep -qxF -- "${built_zstd:-}" <<<"$zstd_versions" &&
     grep -qxF -- "${built_archive:-}" <<<"$archive_versions" && [ "${built_compiler:-}" = "$compiler" ]; then
    exit 0
  fi
fi

src="$prefix/src"
rm -rf "$src" "$prefix/include" "$prefix/lib" "$prefix/licenses" "$prefix/built"
mkdir -p "$src" "$prefix/include" "$prefix/lib" "$prefix/licenses"
# The compilers' output goes to a log, shown when a step fails.
log="$prefix/build.log"
: >"$log"
trap 'echo "build-win-deps: failed; the end of $log:" >&2; tail -30 "$log" >&2' ERR
# fetch PACKAGE VERSIONS: unpacks the newest version whose files can be had
# and prints it. apt-get source unpacks as the user it runs as.
fetch() {
  local v
  for v in $2; do
    if (cd "$src" && apt-get source -qq -o APT::Sandbox::User="$(id -un)" "$1=$v" >/dev/null 2>&1); then
      echo "$v"
      return 0
    fi
  done
  echo "build-win-deps: no source of $1 could be fetched" >&2
  return 1
}
xz_version=$(fetch xz-utils "$xz_versions")
zstd_version=$(fetch libzstd "$zstd_versions")
archive_version=$(fetch libarchive "$archive_versions")

# liblzma alone: no programs, scripts, translations or documents.
xz=$(find "$src" -maxdepth 1 -type d -name 'xz-utils-*' | head -1)
(cd "$xz" && ./configure -q --host=$host --prefix="$prefix" --disable-shared --enable-static \
   --enable-threads=vista --disable-xz --disable-xzdec --disable-lzmadec --disable-lzmainfo \
   --disable-lzma-links --disable-scripts --disable-doc --disable-nls >>"$log" 2>&1 &&
 make -s -C src/liblzma -j"$jobs" >>"$log" 2>&1 && make -s -C src/liblzma install >>"$log" 2>&1)
cp "$xz/debian/copyright" "$prefix/licenses/xz-utils.txt"

# libzstd's static library with its worker threads (zstd's own Windows threads).
zstd=$(find "$src" -maxdepth 1 -type d -name 'libzstd-*' | head -1)
make -s -C "$zstd/lib" -j"$jobs" libzstd.a-mt CC=$host-gcc AR=$host-ar \
  ZSTD_LEGACY_SUPPORT=0 >>"$log" 2>&1
cp "$zstd/lib/libzstd.a" "$prefix/lib/"
cp "$zstd/lib/zstd.h" "$zstd/lib/zstd_errors.h" "$zstd/lib/zdict.h" "$prefix/include/"
cp "$zstd/debian/copyright" "$prefix/licenses/libzstd.txt"

# libarchive's library alone, reading with zlib, liblzma and libzstd (those
# above); no crypto, XML, bzip2, lz4, iconv or ACLs, and none of its programs.
archive=$(find "$src" -maxdepth 1 -type d -name 'libarchive-*' | head -1)
# Its libtool files are of an older libtool than its macros: made again first.
(cd "$archive" && autoreconf -fi >>"$log" 2>&1 && ./configure -q --host=$host --prefix="$prefix" --disable-shared --enable-static \
   --disable-bsdtar --disable-bsdcat --disable-bsdcpio --disable-acl --disable-xattr \
   --without-openssl --without-nettle --without-mbedtls --without-cng --without-xml2 --without-expat \
   --without-bz2lib --without-lz4 --without-iconv --without-lzo2 --without-libb2 --with-zlib \
   --with-lzma --with-zstd CPPFLAGS="-I$prefix/include -DLZMA_API_STATIC" LDFLAGS="-L$prefix/lib" \
   >>"$log" 2>&1 &&
 make -s -j"$jobs" libarchive.la >>"$log" 2>&1)
cp "$archive/.libs/libarchive.a" "$prefix/lib/"
cp "$archive/libarchive/archive.h" "$archive/libarchive/archive_entry.h" "$prefix/include/"
cp "$archive/debian/copyright" "$prefix/licenses/libarchive.txt"

rm -rf "$src"
echo "$xz_version $zstd_version $archive_version $compiler" >"$prefix/built"
echo "build-win-deps: liblzma of xz-utils $xz_version, libzstd $zstd_version, libarchive $archive_version in $prefix"
