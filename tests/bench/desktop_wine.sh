#!/usr/bin/env bash
# The real zxft-gui.exe under wine, driven as the end-to-end tests drive it:
# a 256 MiB image opened and converted RAW -> HDF, and the HDF read back
# into RAW, each timed from the save dialog's OK to the end text in the
# status line, against dd bs=1M copying the same file in the same run.
# Not a test: make bench runs it.
# Usage: desktop_wine.sh NATIVE_BUILD_DIR   (env: SIZE_MB=256, RUNS=3,
#        WIN_BUILD=the build-win folder beside the native one)
set -u
NATIVE=$(realpath "${1:-build}")
WIN=${WIN_BUILD:-$(dirname "$NATIVE")/build-win}
SIZE_MB=${SIZE_MB:-256}
RUNS=${RUNS:-3}
SECTORS=$((SIZE_MB * 2048))
if [ ! -f "$WIN/zxft-gui.exe" ]; then
  echo "skipped: no $WIN/zxft-gui.exe (make windows)"
  exit 0
fi
# The helpers exit 77 when wine or Xvfb is missing: a skip, not a failure.
. "$(dirname "$0")/../e2e/helpers/lib.sh" "$WIN" "$NATIVE/zxft"
source "$(dirname "$(realpath "$0")")/helpers/timing.sh"

work="$E2E_TMP/bench"
mkdir -p "$work"
echo "making a ${SIZE_MB} MiB image in $work"
head -c $((SIZE_MB * 1024 * 1024)) /dev/urandom >"$work/source.raw"

e2e_start
drv wait-window "$MAIN" 60 || fail "no window \"$MAIN\" after 60 s"

# open IMAGE RADIO: "Open Image file" through the real open dialog.
open_image() {
  drv click "$MAIN" "$2"
  drv press "$MAIN" 1000
  e2e_file_dialog Open "$MAIN" "$(e2e_winpath "$work/$1")"
  e2e_file_dialog_done Open
  e2e_wait_text "$MAIN" 1011 "$SECTORS" 30 || fail "$1 did not open as $SECTORS sectors"
}
# convert TARGET: "Read from drive" with the image as the source; prints
# the seconds from the save dialog's OK to the end text, then the texts the
# status line showed meanwhile.
convert() {
  rm -f "$work/$1"
  sync
  drv set-text "$MAIN" 1023 RWinfo
  drv press "$MAIN" 1003
  drv wait-window "Save As" 15 || fail "no save dialog"
  drv set-text "Save As" 1148 "$(e2e_winpath "$work/$1")"
  drv timed-press "Save As" 1 "$MAIN" 1023 " bytes." 600 || fail "no end text converting into $1"
  drv wait-gone "Save As" 15 || fail "the save dialog stayed"
}
dd_copy() {
  rm -f "$work/dd.out"
  sync
  elapsed dd if="$work/$1" of="$work/dd.out" bs=1M status=none
}

ROWS=()
SEEN=""
# duel NAME SOURCE TARGET: the program and dd take turns; the best run counts.
duel() {
  local name=$1 source=$2 target=$3 ta=1e9 tb=1e9 out
  cat "$work/$source" >/dev/null
  for _ in $(seq "$RUNS"); do
    tb=$(min "$tb" "$(dd_copy "$source")")
    out=$(convert "$target")
    ta=$(min "$ta" "$(head -n1 <<<"$out")")
    [ -z "$SEEN" ] && SEEN=$(sed -n 2,4p <<<"$out")
  done
  ROWS+=("$(printf '%-30s %8s MB/s   dd bs=1M %8s MB/s   %5s' "$name" "$(mbs "$ta")" "$(mbs "$tb")" \
    "$(ratio "$ta" "$tb")")")
}

echo "timing ($RUNS rounds, best taken) ..."
open_image source.raw 1005
duel "zxft-gui.exe convert RAW -> HDF" source.raw converted.hdf
open_image converted.hdf 1006
duel "zxft-gui.exe convert HDF -> RAW" converted.hdf back.raw
cmp -s "$work/source.raw" "$work/back.raw" || fail "the image read back differs from the source"

drv press "$MAIN" 1016
e2e_finish 20

echo
echo "zxft-gui.exe under wine, ${SIZE_MB} MiB; ratio = program / dd (goal >= 0.5)"
for r in "${ROWS[@]}"; do echo "$r"; done
echo "status line while it ran, first texts:"
sed 's/^/  /' <<<"$SEEN"
