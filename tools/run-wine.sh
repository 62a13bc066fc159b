#!/usr/bin/env bash
# Starts the desktop program under wine on the user's display, from its
# build folder (so that help\help.htm is found next to it). A wine prefix of
# its own is made once in the build folder, with wine's fonts where Debian's
# wine finds them, unless WINEPREFIX names another.
set -euo pipefail
win=${1:?windows build folder}
cd "$win"
export WINEPREFIX=${WINEPREFIX:-$PWD/wine-prefix}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ ! -f "$WINEPREFIX/.zxft-ready" ]; then
  echo "Preparing the wine prefix $WINEPREFIX (once)..."
  WINEDEBUG=-all wineboot -i >/dev/null 2>&1
  for fonts in /usr/share/wine/fonts /usr/lib/wine/fonts; do
    if [ -d "$fonts" ]; then
      ln -sf "$fonts"/* "$WINEPREFIX/drive_c/windows/Fonts/"
      break
    fi
  done
  touch "$WINEPREFIX/.zxft-ready"
fi
WINEDEBUG=${WINEDEBUG:--all} exec wine zxft-gui.exe
