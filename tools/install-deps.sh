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
  zip e2fsprogs mount
  python3 util-linux
  dpkg-dev lintian man-db binutils zsh
  zlib1g-dev libz-mingw-w64-dev liblzma-dev libzstd-dev xz-utils zstd
  gddrescue fuse3 libfuse3-dev
)
if [ "${1:-}" = "--run" ]; then
  packages=(cmake make g++ mingw-w64 g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine wine64 fonts-wine)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
