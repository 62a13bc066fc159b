#!/usr/bin/env bash
# Draws the button bitmaps and the window icon of the desktop program with
# ImageMagick. The results are committed under resources/, so building needs
# none of this; run it again only after changing a picture here.
#
#   tools/make-bitmaps.sh [OUTPUT_FOLDER]     (default: resources/)
#
# Every button is a 256-colour BMP showing its caption on a raised grey face;
# the pressed faces (2, 4, 6, 10, 12) are the same picture on a darker, sunken
# face with the caption one pixel lower and to the right.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$here/resources}"
mkdir -p "$out/bitmaps"

font="DejaVu-Sans-Condensed-Bold"

# face W H normal|pressed OUTPUT [draw options...]
face() {
    local w=$1 h=$2 kind=$3 file=$4; shift 4
    local r=$((w - 1)) b=$((h - 1))
    local top bottom hi lo
    if [ "$kind" = pressed ]; then
        top='#8e9298'; bottom='#6c7076'; hi='#3a3c40'; lo='#b8bcc2'
    else
        top='#fafafa'; bottom='#c2c6cc'; hi='#ffffff'; lo='#4a4c50'
    fi
    convert -size "${w}x${h}" "gradient:${top}-${bottom}" \
        -fill none -stroke "$hi" -draw "line 0,0 $r,0" -draw "line 0,0 0,$b" \
        -stroke "$lo" -draw "line 0,$b $r,$b" -draw "line $r,0 $r,$b" \
        -stroke none "$@" \
        +antialias -type Palette -colors 255 -depth 8 "BMP3:$out/bitmaps/$file"
}

# captioned W H POINTSIZE CAPTION NORMAL_ID [PRESSED_ID]
captioned() {
    local w=$1 h=$2 pt=$3 text=$4 normal=$5 pressed=${6:-}
    # A small strip of the four ZX colours marks the right end of the faces
    # that have room for it below their caption.
    local sx=$((w - 9)) sy=$((h - 5))
    local stripes=(-stroke none)
    [ "$h" -ge 26 ] && stripes=(-stroke none
        -fill '#d40000' -draw "rectangle $sx,$sy $((sx + 1)),$((sy + 1))"
        -fill '#e8d000' -draw "rectangle $((sx + 2)),$sy $((sx + 3)),$((sy + 1))"
        -fill '#00b000' -draw "rectangle $((sx + 4)),$sy $((sx + 5)),$((sy + 1))"
        -fill '#00b8d8' -draw "rectangle $((sx + 6)),$sy $((sx + 7)),$((sy + 1))")
    face "$w" "$h" normal "$normal.bmp" "${stripes[@]}" \
        -font "$font" -pointsize "$pt" -fill black -gravity center -annotate +0+0 "$text"
    if [ -n "$pressed" ]; then
        face "$w" "$h" pressed "$pressed.bmp" "${stripes[@]}" \
            -font "$font" -pointsize "$pt" -fill white -gravity center -annotate +1+1 "$text"
    fi
}

# arrows NORMAL|PRESSED ID: two arrows chasing each other round a circle.
arrows() {
    local kind=$1 id=$2 colour='#1a3c8c' dx=0
    [ "$kind" = pressed ] && colour='#ffffff' && dx=1
    local cx=$((38 + dx)) cy=$((13 + dx))
    face 76 26 "$kind" "$id.bmp" \
        -fill none -stroke "$colour" -strokewidth 2 \
        -draw "arc $((cx - 8)),$((cy - 8)) $((cx + 8)),$((cy + 8)) 200 340" \
        -draw "arc $((cx - 8)),$((cy - 8)) $((cx + 8)),$((cy + 8)) 20 160" \
        -strokewidth 1 -fill "$colour" \
        -draw "polygon $((cx + 5)),$((cy - 4)) $((cx + 11)),$((cy - 4)) $((cx + 8)),$((cy + 1))" \
        -draw "polygon $((cx - 5)),$((cy + 4)) $((cx - 11)),$((cy + 4)) $((cx - 8)),$((cy - 1))"
}

captioned 100 26 11 "Read from drive" 1 2
captioned 100 26 11 "File transfer" 3 4
captioned 100 26 11 "Write to drive" 5 6
captioned 76 26 12 "Quit" 7
captioned 58 16 9 "Homesite" 8
arrows normal 9
arrows pressed 10
captioned 100 22 11 "Open Image file" 11 12
captioned 88 20 11 "Help" 13
captioned 72 20 10 "Create img." 14
captioned 32 20 10 "Init" 15
captioned 116 22 11 "Size acc. to CHS" 16

# The icon: a disk in the ZX colours, 32 and 16 pixels.
icon_png() {
    local s=$1 file=$2
    local m=$((s - 1)) k=$((s / 8))
    convert -size "${s}x${s}" xc:none \
        -fill '#202020' -stroke '#000000' -draw "roundrectangle 1,$((k)) $((m - 1)),$((m - k)) $k,$k" \
        -stroke none \
        -fill '#d40000' -draw "polygon $((s / 2)),$((m - k)) $((s / 2 + k)),$((m - k)) $((m - 1)),$((s / 2 + k)) $((m - 1)),$((s / 2))" \
        -fill '#e8d000' -draw "polygon $((s / 2 + k)),$((m - k)) $((s / 2 + 2 * k)),$((m - k)) $((m - 1)),$((s / 2 + 2 * k)) $((m - 1)),$((s / 2 + k))" \
        -fill '#00b000' -draw "polygon $((s / 2 + 2 * k)),$((m - k)) $((s / 2 + 3 * k)),$((m - k)) $((m - 1)),$((s / 2 + 3 * k)) $((m - 1)),$((s / 2 + 2 * k))" \
        -fill '#c8ccd2' -draw "rectangle $((s / 4)),$((k + 1)) $((3 * s / 4)),$((s / 3))" \
        -fill '#00b8d8' -draw "circle $((s / 3)),$((s * 3 / 5)) $((s / 3)),$((s * 3 / 5 + s / 8))" \
        "$file"
}
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
icon_png 32 "$tmp/i32.png"
icon_png 16 "$tmp/i16.png"
convert "$tmp/i16.png" "$tmp/i32.png" -colors 256 "$out/zxft.ico"

ls -l "$out/bitmaps" "$out/zxft.ico"
