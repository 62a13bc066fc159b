#!/usr/bin/env bash
# Installs what building and testing need on Debian, only what is missing.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  googletest libgtest-dev libgmock-dev
  mingw-w64 g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
  wine wine64 fonts-wine xvfb xdotool x11-apps imagemagick
  fuse-emulator-utils zmakebas pasmo libspectrum-dev
  clang libclang-rt-14-dev
  zip unzip e2fsprogs mount
  python3 util-linux
  build-essential dpkg-dev debhelper fakeroot lintian man-db binutils zsh
  zlib1g-dev libz-mingw-w64-dev liblzma-dev libzstd-dev xz-utils zstd
  libarchive-dev libbz2-dev nettle-dev tar gzip autoconf automake libtool
  gddrescue fuse3 libfuse3-dev
)
if [ "${1:-}" = "--run" ]; then
  packages=(cmake make g++ mingw-w64 g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine wine64 fonts-wine)
fi

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

# The source packages of liblzma, libzstd and libarchive, which tools/build-win-deps.sh
# cross-builds for Windows, need deb-src entries: those of the machine's own
# Debian entries, in a file of their own.
deb_src() {
  # (grep reads all: a grep -q that stops early fails the pipe under pipefail.)
  apt-cache showsrc xz-utils 2>/dev/null | grep '^Package:' >/dev/null && return 0
  local f entries=""
  for f in /etc/apt/sources.list.d/*.sources; do
    [ "$f" = /etc/apt/sources.list.d/zxft-deb-src.sources ] && continue
    [ -f "$f" ] && grep -q '^URIs:.*debian' "$f" && entries+=$(sed 's/^Types:.*/Types: deb-src/' "$f")$'\n\n'
  done
  if [ -n "$entries" ]; then
    printf '%s' "$entries" | $SUDO tee /etc/apt/sources.list.d/zxft-deb-src.sources >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*debian.*\)/deb-src \1/p' /etc/apt/sources.list |
      $SUDO tee /etc/apt/sources.list.d/zxft-deb-src.list >/dev/null
  fi
  updated=1
  $SUDO apt-get update -qq
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
updated=0
if [ "${1:-}" != "--run" ]; then deb_src; fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  [ "$updated" = 1 ] || $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ "${1:-}" != "--run" ]; then
  bash "$(dirname "$0")/build-win-deps.sh"
fi
