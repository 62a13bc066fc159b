# Helpers of the end-to-end tests (kept out of tests/e2e/*.sh, where every
# script is a test): the real zxft-gui.exe under wine in a
# virtual X display of its own. Source it from a test script that got the
# Windows build folder as $1 and the native zxft as $2 (the tests use it to
# make and inspect the images they hand to the program):
#
#   . "$(dirname "$0")/helpers/lib.sh" "$1" "$2"
#   e2e_start [PROGRAM]            # Xvfb, the wine prefix, zxft-gui.exe
#   drv wait-window "$MAIN"        # tests/e2e/driver.cpp lists the commands
#   e2e_screenshot main-window     # $E2E_OUT/main-window.png
#   e2e_finish                     # waits for the program, sets $E2E_EXIT
#   e2e_escape_ends                # Escape ends it with exit code 0
#
# Everything started here is stopped by its pid when the script ends, also
# on failure. Exit 77 tells ctest the test was skipped.

# need TOOL... (a skip of the whole test) from the shared checks; the
# failures here end the script.
source "$(dirname "${BASH_SOURCE[0]}")/../../support/check_helpers.sh"

E2E_WIN_BUILD="$(cd "${1:?usage: $0 WINDOWS_BUILD_FOLDER}" 2>/dev/null && pwd)" || {
    echo "SKIP: no Windows build folder at $1"; exit 77; }
MAIN="Vorn & ZX file transfer V 1.04"
BROWSER="Zonari DoS br."
INIT="Disk initialization - creating Zonaris"
IDOK=1 IDCANCEL=2 VK_ESCAPE=27 WM_DEVICECHANGE=537

# The controls of the three templates by the names the controllers give
# them in desktop/MainWindowIds.h, desktop/BrowserIds.h and
# desktop/InitDialogIds.h, with the numbers of desktop/ResourceIds.h (the
# header the resource script includes): mainwin::kDriveList is
# $mainwin_kDriveList, browser::kZonariList $browser_kZonariList,
# initdlg::kPlanList $initdlg_kPlanList.
e2e_load_ids() {
    local src ns header name macro value n
    src="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
    local -A number=()
    [ -f "$src/desktop/ResourceIds.h" ] || { echo "FAIL: no resource ids at $src/desktop/ResourceIds.h"; exit 1; }
    while read -r macro value; do
        number[$macro]=$value
    done < <(sed -n 's/^#define \([A-Z_0-9]*\) *\([0-9][0-9]*\).*/\1 \2/p' "$src/desktop/ResourceIds.h")
    for ns in mainwin:desktop/MainWindowIds.h browser:desktop/BrowserIds.h initdlg:desktop/InitDialogIds.h; do
        header="$src/${ns#*:}"
        [ -f "$header" ] || { echo "FAIL: no control ids at $header"; exit 1; }
        n=0
        while read -r name macro; do
            value=${number[$macro]:-}
            [ -n "$value" ] || { echo "FAIL: $name of $header names $macro, which desktop/ResourceIds.h does not define"; exit 1; }
            printf -v "${ns%%:*}_$name" %s "$value"
            n=$((n + 1))
        done < <(sed -n 's/^inline constexpr int \(k[A-Za-z0-9]*\) = \([A-Z_][A-Z_0-9]*\);.*/\1 \2/p' "$header")
        [ "$n" -gt 0 ] || { echo "FAIL: no control ids read from $header"; exit 1; }
    done
}
e2e_load_ids
E2E_NAME="$(basename "$0" .sh)"
E2E_OUT="$E2E_WIN_BUILD/e2e-out"
E2E_GUI="$E2E_WIN_BUILD/zxft-gui.exe"
E2E_DRIVER="$E2E_WIN_BUILD/zxft-e2e-driver.exe"
# The native command line, when the caller named it; otherwise the one of the
# native build beside the Windows build, if there is one.
E2E_ZXFT="${2:-$(dirname "$E2E_WIN_BUILD")/build/zxft}"

need wine wineserver Xvfb xwd convert xdotool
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
    # Started from its own folder, as Explorer starts it.
    (cd "$E2E_WIN_BUILD" && exec wine "$program" </dev/null >"$E2E_TMP/gui.log" 2>&1) &
    E2E_GUI_PID=$!
}

# e2e_start_console: the display and the prefix for zxft.exe alone, the
# command line a test runs with wzxft.
E2E_EXE="$E2E_WIN_BUILD/zxft.exe"
e2e_start_console() {
    [ -f "$E2E_EXE" ] || { echo "SKIP: $E2E_EXE is not built (make windows)"; exit 77; }
    e2e_start_display
    e2e_prepare_prefix
}
# wzxft ARG...: zxft.exe under wine with these words as its command line
# (wine quotes a word with blanks, and passes * and ? as typed, so that
# zxft.exe expands them as a Windows shell leaves it to the program).
wzxft() { wine "$E2E_EXE" "$@" </dev/null; }

# The driver program, run in the same prefix and display.
# It reads nothing: its standard input is not the script's, which may be
# the table a loop reads.
drv() { wine "$E2E_DRIVER" "$@" </dev/null 2>>"$E2E_TMP/driver.log"; }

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

# e2e_escape_ends: Escape in the main window ends the program, with exit code 0.
e2e_escape_ends() {
    drv key "$MAIN" "$VK_ESCAPE"
    e2e_finish 20 || fail "the program did not end after Escape"
    [ "$E2E_EXIT" = 0 ] || fail "exit code $E2E_EXIT after Escape"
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

# e2e_need_zxft: skips the test when there is no native zxft to make images.
e2e_need_zxft() {
    [ -x "$E2E_ZXFT" ] || { echo "SKIP: no native zxft at $E2E_ZXFT (make native)"; exit 77; }
}

# e2e_winpath PATH: the path as the program under wine names it (wine's
# drive Z: is the root of the file system).
e2e_winpath() {
    local p
    p="$(realpath -m "$1")"
    printf 'Z:%s\n' "${p//\//\\}"
}

# e2e_xwindow CAPTION: the X window named CAPTION, waiting up to 5 s for
# wine to name it; prints nothing when there is none (or no xdotool).
e2e_xwindow() {
    command -v xdotool >/dev/null || return 0
    local pattern i id
    # xdotool takes a regular expression: the caption stands for itself.
    pattern="^$(printf '%s' "$1" | sed 's/[][\.*^$?+(){}|/]/\\&/g')\$"
    for i in $(seq 25); do
        id="$(timeout 5 xdotool search --name "$pattern" 2>/dev/null | head -n1)"
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.2
    done
}

# e2e_shot CAPTION NAME: a picture of the window CAPTION alone, kept as
# $E2E_OUT/NAME.png. The window system must show a window of that caption
# before and after the picture (so the picture is of it), and the picture
# must not be blank: a window that has not painted yet is one colour, so it
# is taken again for a few seconds until it shows some variety.
# The picture is read from the window's own X window, or without xdotool
# cut out of the screen along the window's rectangle.
e2e_shot() {
    local caption="$1" name="$2" file="$E2E_OUT/$2.png" xid x y w h dw dh colours sd i grab
    drv window-exists "$caption" || fail "no window \"$caption\" for the picture $name"
    xid="$(e2e_xwindow "$caption")"
    if [ -n "$xid" ]; then
        grab=(-id "$xid")
        crop=()
    else
        read -r x y w h dw dh <<<"$(drv rect "$caption")"
        [ -n "$dh" ] && [ "$w" -gt 0 ] && [ "$h" -gt 0 ] || fail "no rectangle for \"$caption\""
        # Only the part that lies on the screen.
        [ "$x" -lt 0 ] && { w=$((w + x)); x=0; }
        [ "$y" -lt 0 ] && { h=$((h + y)); y=0; }
        grab=(-root)
        crop=(-crop "${w}x${h}+${x}+${y}" +repage)
    fi
    for i in $(seq 15); do
        xwd "${grab[@]}" -silent | convert xwd:- "${crop[@]}" "png:$file" ||
            fail "cannot take the picture $name"
        read -r colours sd <<<"$(convert "$file" -format '%k %[fx:standard_deviation]' info:)"
        [ "${colours:-0}" -ge 4 ] && awk -v sd="${sd:-0}" 'BEGIN {exit !(sd > 0.05)}' && break
        sleep 0.2
    done
    [ "${colours:-0}" -ge 4 ] && awk -v sd="${sd:-0}" 'BEGIN {exit !(sd > 0.05)}' ||
        fail "the picture $name of \"$caption\" is blank ($colours colours, deviation $sd)"
    drv window-exists "$caption" || fail "\"$caption\" was gone when the picture $name was taken"
    echo "screenshot: $file (\"$caption\", $(convert "$file" -format '%wx%h' info:), $colours colours)"
}

# e2e_box OWNER CAPTION TEXT BUTTON [PICTURE]: waits for the message box
# CAPTION owned by OWNER, checks that it says TEXT, takes its picture when
# asked, and answers it with BUTTON (1 = OK, 2 = Cancel).
e2e_box() {
    local owner="$1" caption="$2" want="$3" button="$4" picture="${5:-}" got
    drv wait-window "$caption" 15 || fail "no box \"$caption\" saying \"$want\""
    got="$(drv owner "$caption")"
    [ "$got" = "$owner" ] || fail "the box \"$caption\" is owned by \"$got\", not \"$owner\""
    # The text of a message box is its static control 0xFFFF.
    got="$(drv get-text "$caption" 65535)"
    [ "$got" = "$want" ] || fail "the box \"$caption\" says \"$got\", not \"$want\""
    if [ -n "$picture" ]; then
        # Under wine on Xvfb a box that lies wholly over its owner, as a
        # centred box does, is never painted; moved aside, as a user drags
        # it, it paints at once.
        drv move "$caption" 0 0
        e2e_shot "$caption" "$picture"
    fi
    drv press "$caption" "$button"
    drv wait-gone "$caption" 10 || fail "the box \"$caption\" did not close"
}

# e2e_file_dialog CAPTION OWNER NAME [PICTURE]: the common file dialog
# CAPTION ("Open", "Save As") owned by OWNER takes NAME as a user types it
# into its file name field and presses OK: a full path, a folder (the dialog
# then shows that folder and stays open), or several names in quotes.
e2e_file_dialog() {
    local caption="$1" owner="$2" name="$3" picture="${4:-}" got
    drv wait-window "$caption" 15 || fail "no dialog \"$caption\""
    got="$(drv owner "$caption")"
    [ "$got" = "$owner" ] || fail "the dialog \"$caption\" is owned by \"$got\", not \"$owner\""
    [ -n "$picture" ] && e2e_shot "$caption" "$picture"
    # 1148 (cmb13) is the file name field of the explorer-style dialog; IDOK
    # takes what it holds.
    drv set-text "$caption" 1148 "$name" || fail "the dialog \"$caption\" has no file name field"
    drv press "$caption" 1
}

# e2e_save_offered OWNER NAME [KIND]: the "Save As" dialog owned by OWNER
# offers NAME in its file name field and takes it with OK; KIND (0 for the
# first) is picked in its "Save as type" box (1136, cmb1) first.
e2e_save_offered() {
    local owner="$1" name="$2" kind="${3:-}" got
    drv wait-window "Save As" 15 || fail "no dialog \"Save As\""
    got="$(drv owner "Save As")"
    [ "$got" = "$owner" ] || fail "the dialog \"Save As\" is owned by \"$got\", not \"$owner\""
    e2e_wait_text "Save As" 1148 "$name" || fail "the save dialog does not offer \"$name\""
    [ -n "$kind" ] && drv choose "Save As" 1136 "$kind"
    drv press "Save As" 1
    e2e_file_dialog_done "Save As"
}

# e2e_file_dialog_folder CAPTION OWNER FOLDER [PICTURE]: the file dialog
# is shown FOLDER and stays open; returns once its "Look in" box (1137,
# cmb2) names that folder.
e2e_file_dialog_folder() {
    local caption="$1" folder="$3"
    e2e_file_dialog "$caption" "$2" "$(e2e_winpath "$folder")" "${4:-}"
    e2e_wait_text "$caption" 1137 "$(basename "$folder")" ||
        fail "the dialog \"$caption\" did not show the folder $folder"
}

# e2e_file_dialog_done CAPTION: the file dialog has closed.
e2e_file_dialog_done() {
    drv wait-gone "$1" 15 || fail "the dialog \"$1\" did not close"
}
