#!/usr/bin/env bash
# Builds the Debian package from debian/ with dpkg-buildpackage, in a copy of
# the tree under build-deb/: the developer's build folder and its install
# manifest stay as they are, and the tree gets no debian/zxft or .deb beside
# it. Copies zxft_VERSION_ARCH.deb into OUTPUT_FOLDER (with --source also the
# source package and the .changes) and prints the .deb's path.
#   tools/make-deb.sh [--source] OUTPUT_FOLDER
# SOURCE_DATE_EPOCH, from the last commit when unset, makes the package
# byte-equal from build to build.
set -euo pipefail
source_too=
build=-b
if [ "${1:-}" = --source ]; then source_too=1; build=-F; shift; fi
mkdir -p "${1:?output folder}"
out=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
work="$top/build-deb"
src="$work/src"
rm -rf "$work"
mkdir -p "$src"

# The tree as git sees it (tracked and new files, not the ignored build
# folders); out of a git checkout, everything but the build folders.
if git -C "$top" rev-parse --git-dir >/dev/null 2>&1; then
  (cd "$top" && git ls-files -z --cached --others --exclude-standard |
     tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -C "$src" -xf -
  : "${SOURCE_DATE_EPOCH:=$(git -C "$top" log -1 --format=%ct)}"
else
  tar -C "$top" --exclude='./build*' --exclude=./dist --exclude=./.git -cf - . | tar -C "$src" -xf -
fi
[ -n "${SOURCE_DATE_EPOCH:-}" ] && export SOURCE_DATE_EPOCH

options="nocheck noautodbgsym${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}"
if ! (cd "$src" && DEB_BUILD_OPTIONS=$options dpkg-buildpackage -us -uc "$build") \
       >"$work/build.log" 2>&1; then
  tail -40 "$work/build.log" >&2
  echo "make-deb: dpkg-buildpackage failed (the whole log: $work/build.log)" >&2
  exit 1
fi
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
deb="zxft_${version}_${arch}.deb"
cp "$work/$deb" "$out/"
if [ -n "$source_too" ]; then
  cp "$work/zxft_${version}".{dsc,tar.*} "$work/zxft_${version}_${arch}".{changes,buildinfo} "$out/"
fi
echo "$out/$deb"
