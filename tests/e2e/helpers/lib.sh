# Helpers of the end-to-end tests (kept out of tests/e2e/*.sh, where every
# script is a test): the real zxft-gui.exe under wine in a
# virtual X display of its own. Source it from a test script that got the
# Windows build folder as $1:
#
#   . "$(dirname "$0")/helpers/lib.sh" "$1"
#   e2e_start [PROGRAM]            # Xvfb, the wine prefix, zxft-gui.exe
#   drv wait-window "$MAIN"        # tests/e2e/driver.cpp lists the commands
#   e2e_screenshot main-window     # $E2E_OUT/main-window.png
#   e2e_finish                     # waits for the program, sets $E2E_EXIT
#
# Everything started here is stopped by its pid when the script ends, also
# on failure. Exit 77 tells ctest the test was skipped.

E2E_WIN_BUILD="$(cd "${1:?usage: $0 WINDOWS_BUILD_FOLDER}" 2>/dev/null && pwd)" || {
    echo "SKIP: no Windows build folder at $1"; exit 77; }
MAIN="Vorn & ZX file transfer V 1.04"
E2E_NAME="$(basename "$0" .sh)"
E2E_OUT="$E2E_WIN_BUILD/e2e-out"
E2E_GUI="$E2E_WIN_BUILD/zxft-gui.exe"
E2E_DRIVER="$E2E_WIN_BUILD/zxft-e2e-driver.exe"

for tool in wine wineserver Xvfb xwd convert; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
for exe in "$E2E_GUI" "$E2E_DRIVER"; do
    [ -f "$exe" ] || { echo "SKIP: $exe is not built (make windows)"; exit 77; }
done

export WINEPREFIX="$E2E_WIN_BUILD/e2e-prefix"
export WINEDEBUG=-all
export WINEARCH=win64
# No Mono or Gecko installers, no menu entries in the user's desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$E2E_OUT"
E2E_TMP="$(mktemp -d)"
E2E_XVFB_PID=""
E2E_GUI_PID=""
E2E_EXIT=""
E2E_WINE_STARTED=""

e2e_cleanup() {
    local rc=$?
    if [ -n "$E2E_GUI_PID" ] && kill -0 "$E2E_GUI_PID" 2>/dev/null; then
        kill "$E2E_GUI_PID" 2>/dev/null
    fi
    # Only the wine server of this test's own prefix.
    [ -n "$E2E_WINE_STARTED" ] && wineserver -k 2>/dev/null
    if [ -n "$E2E_XVFB_PID" ]; then
        kill "$E2E_XVFB_PID" 2>/dev/null
        wait "$E2E_XVFB_PID" 2>/dev/null
    fi
    rm -rf "$E2E_TMP"
    exit "$rc"
}
trap e2e_cleanup EXIT
trap 'exit 1' INT TERM

fail() { echo "FAIL: $*"; [ -n "$E2E_XVFB_PID" ] && e2e_screenshot "$E2E_NAME-failure" >/dev/null 2>&1; exit 1; }
note() { echo "NOTE: $*"; }

# Xvfb picks a free display number itself and writes it to fd 3.
e2e_start_display() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$E2E_TMP/display" \
        >"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    local i
    for i in $(seq 100); do
        [ -s "$E2E_TMP/display" ] && break
        kill -0 "$E2E_XVFB_PID" 2>/dev/null || { cat "$E2E_TMP/xvfb.log"; fail "Xvfb did not start"; }
        sleep 0.1
    done
    [ -s "$E2E_TMP/display" ] || fail "Xvfb gave no display number"
    export DISPLAY=":$(head -n1 "$E2E_TMP/display")"
}

# The prefix is made once per build folder and kept: wineboot takes seconds.
# Without a window manager wine must draw the caption bars itself.
e2e_prepare_prefix() {
    E2E_WINE_STARTED=1
    local stamp="$WINEPREFIX/.zxft-e2e-ready"
    if [ ! -f "$stamp" ]; then
        rm -rf "$WINEPREFIX"
        wineboot -i >"$E2E_TMP/wineboot.log" 2>&1 || { cat "$E2E_TMP/wineboot.log"; fail "wineboot failed"; }
        # Debian's wine does not look for its own fonts (fonts-wine) in its
        # data folder; in the prefix's Fonts folder they are found, and the
        # templates get MS Sans Serif and Fixedsys rather than a stand-in.
        local fonts
        for fonts in /usr/share/wine/fonts /usr/lib/wine/fonts; do
            [ -d "$fonts" ] && ln -sf "$fonts"/* "$WINEPREFIX/drive_c/windows/Fonts/" && break
        done
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
        wineserver -w
        touch "$stamp"
    fi
}

# e2e_start [PROGRAM]: the desktop program, or another program of the build.
e2e_start() {
    local program="${1:-$E2E_GUI}"
    [ -f "$program" ] || { echo "SKIP: $program is not built (make windows)"; exit 77; }
    e2e_start_display
    e2e_prepare_prefix
    # The program opens help\help.htm relative to its working folder.
    (cd "$E2E_WIN_BUILD" && exec wine "$program" >"$E2E_TMP/gui.log" 2>&1) &
    E2E_GUI_PID=$!
}

# The driver program, run in the same prefix and display.
drv() { wine "$E2E_DRIVER" "$@" 2>>"$E2E_TMP/driver.log"; }

# e2e_screenshot NAME [X_WINDOW_ID]: the whole screen, or only that window.
e2e_screenshot() {
    local file="$E2E_OUT/$1.png" what=(-root)
    [ -n "${2:-}" ] && what=(-id "$2")
    xwd "${what[@]}" -silent | convert xwd:- "png:$file" && echo "screenshot: $file"
}

# Waits up to $1 seconds (default 20) for the program to end; E2E_EXIT is
# its exit code, empty when it did not end.
e2e_finish() {
    local seconds="${1:-20}" i
    for i in $(seq $((seconds * 10))); do
        kill -0 "$E2E_GUI_PID" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$E2E_GUI_PID" 2>/dev/null; then
        E2E_EXIT=""
        return 1
    fi
    wait "$E2E_GUI_PID"
    E2E_EXIT=$?
    E2E_GUI_PID=""
}

# e2e_wait_text CAPTION ID TEXT [SECONDS]: waits until control ID of the
# window reads TEXT (default 10 s); prints what it read last.
e2e_wait_text() {
    local caption="$1" id="$2" want="$3" seconds="${4:-10}" got="" i
    for i in $(seq $((seconds * 5))); do
        got="$(drv get-text "$caption" "$id")"
        [ "$got" = "$want" ] && return 0
        sleep 0.2
    done
    echo "control $id of \"$caption\" reads \"$got\", not \"$want\""
    return 1
}

# e2e_check_centred CAPTION: the window stands in the middle of the desktop,
# as the program's own start-up places it (the window system's view, not
# the X server's, which may lag behind).
e2e_check_centred() {
    local x y w h dw dh
    read -r x y w h dw dh <<<"$(drv rect "$1")"
    [ -n "$dh" ] || fail "no rectangle for \"$1\""
    [ "$x" -eq $(((dw - w) / 2)) ] && [ "$y" -eq $(((dh - h) / 2)) ] ||
        fail "\"$1\" at $x,$y with size ${w}x$h is not centred on ${dw}x$dh"
}
