#!/usr/bin/env bash
# Builds zxft_VERSION_ARCH.deb from a native build folder: the program, its
# manual page, the bash and zsh completions and the help, with the Depends
# that dpkg-shlibdeps finds for the program. Prints the package's path.
#   tools/make-deb.sh NATIVE_BUILD_FOLDER OUTPUT_FOLDER
set -euo pipefail
build=$(cd "${1:?native build folder}" && pwd)
mkdir -p "${2:?output folder}"
out=$(cd "$2" && pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^project(zxft VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
arch=$(dpkg --print-architecture)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/root"

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
doc="$root/usr/share/doc/zxft"
# Debian keeps zsh completions of packages in vendor-completions.
if [ -d "$root/usr/share/zsh/site-functions" ]; then
  mkdir -p "$root/usr/share/zsh/vendor-completions"
  mv "$root/usr/share/zsh/site-functions/_zxft" "$root/usr/share/zsh/vendor-completions/"
  rmdir "$root/usr/share/zsh/site-functions"
fi
# The licence stands in the package's copyright file.
rm -f "$doc/LICENSE"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$root/usr/bin/zxft"
gzip -9n "$root/usr/share/man/man1/zxft.1"

{
  echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  echo "Upstream-Name: zxft"
  echo
  echo "Files: *"
  echo "Copyright: 2026 the zxft developers"
  echo "License: Expat"
  echo
  echo "License: Expat"
  sed -n '/^Permission is hereby granted/,$p' "$top/LICENSE" | sed 's/^$/./; s/^/ /'
} >"$doc/copyright"
{
  echo "zxft ($version) unstable; urgency=medium"
  echo
  echo "  * Release $version."
  echo
  echo " -- zxft developers <zxft@users.noreply.github.com>  $(date -R -d @"${SOURCE_DATE_EPOCH:-$(git -C "$top" log -1 --format=%ct 2>/dev/null || date +%s)}")"
} | gzip -9n >"$doc/changelog.gz"

# dpkg-shlibdeps reads the libraries the program needs from a source tree's
# control file; a minimal one stands in for it.
mkdir -p "$work/src/debian"
printf 'Source: zxft\n\nPackage: zxft\nArchitecture: any\n' >"$work/src/debian/control"
depends=$(cd "$work/src" && dpkg-shlibdeps -O -e "$root/usr/bin/zxft" 2>/dev/null |
          sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "make-deb: dpkg-shlibdeps found no libraries" >&2; exit 1; }

mkdir -p "$root/DEBIAN"
cat >"$root/DEBIAN/control" <<CONTROL
Package: zxft
Version: $version
Architecture: $arch
Maintainer: zxft developers <zxft@users.noreply.github.com>
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Section: utils
Priority: optional
Description: move data between a PC and ZX Spectrum IDE disks
 zxft reads and writes the IDE hard disks and CompactFlash cards of ZX
 Spectrum IDE interfaces and their images: it copies a card into a RAW, HDF
 or HDF256 image and back, converts between the image formats, recognises
 +3e IDEDOS, PC and Zonari DoS media, and lists, exports, imports and erases
 the files of a Zonari DoS volume (TAP and TZX tapes, SNA and Z80 snapshots,
 screens and plain files). It also plans and writes a new zonari layout.
CONTROL
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
find "$root" -type d -exec chmod 755 {} +
find "$root/usr" -type f -exec chmod 644 {} +
chmod 755 "$root/usr/bin/zxft"
deb="$out/zxft_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
