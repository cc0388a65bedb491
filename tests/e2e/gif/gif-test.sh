#!/usr/bin/env bash
# kvdriver gif against ImageMagick's identify: the GIFs Debian's packages
# install, and GIFs that ImageMagick, ffmpeg and gifsicle make here (local
# colour tables, transparency, every disposal method, interlacing, optimised
# frames). Frame count, logical screen size and every frame's delay must agree
# (identify shows a frame without a graphic control extension as delay 0,
# kvdriver as -1), and no file may crash the driver. Each made file is also
# checked without its trailer byte.
set -u
. "$KV_SOURCE_DIR/scripts/wine-env"
kv_own_output "$@"
kv_wine_prefix

tmp=$(kv_test_tmp -d)
kv_on_exit 'rm -rf "$tmp"'
exe=$(kv_driver_in "$tmp/driver") || exit 1
winpath() { printf 'Z:%s' "$1" | tr '/' '\\'; }
fails=0 passes=0
fail() { fails=$((fails + 1)); printf 'FAIL %s\n' "$*"; }

for tool in convert identify ffmpeg gifsicle; do
    command -v "$tool" >/dev/null || { echo "FAIL $tool is not installed (scripts/bootstrap)"; exit 1; }
done

# ---- GIFs made here ---------------------------------------------------------------
m="$tmp/made"
mkdir -p "$m"
frame() {   # colour text -> one 24x16 frame
    convert -size 24x16 "xc:$1" -fill "$2" -draw "rectangle 4,3 13,10" "$m/f-$1.gif"
}
for c in red green blue yellow; do frame "$c" white; done
f=("$m/f-red.gif" "$m/f-green.gif" "$m/f-blue.gif" "$m/f-yellow.gif")
# ImageMagick: per-frame delays, each disposal method, local colour tables
# (+map keeps each frame's own palette), transparency, interlacing, optimised layers.
convert -delay 7 "${f[0]}" -delay 0 "${f[1]}" -delay 250 "${f[2]}" -loop 0 "$m/im-delays.gif"
for d in Undefined None Background Previous; do
    convert -dispose "$d" -delay 10 "${f[@]}" "$m/im-dispose-$d.gif"
done
convert -delay 5 "${f[@]}" +map "$m/im-local-tables.gif"
convert -delay 8 "${f[@]}" -transparent white "$m/im-transparent.gif"
convert -delay 9 "${f[@]}" -interlace GIF "$m/im-interlaced.gif"
convert -delay 6 "${f[@]}" -layers Optimize "$m/im-optimised.gif"
convert -delay 6 "${f[@]}" -layers OptimizeTransparency "$m/im-optimised-transparency.gif"
convert -size 40x30 gradient:red-blue -interlace GIF "$m/im-still-interlaced.gif"
convert -size 30x20 xc:none -fill black -draw "circle 15,10 15,3" "$m/im-still-transparent.gif"
# ffmpeg: a test pattern, with its own palette pass and without.
ffmpeg -nostdin -loglevel error -f lavfi -i testsrc=size=32x24:rate=10:duration=0.5 "$m/ffmpeg-plain.gif"
ffmpeg -nostdin -loglevel error -f lavfi -i testsrc2=size=48x32:rate=8:duration=0.5 \
    -vf "split[a][b];[a]palettegen=max_colors=32[p];[b][p]paletteuse" "$m/ffmpeg-palette.gif"
ffmpeg -nostdin -loglevel error -f lavfi -i testsrc=size=32x24:rate=5:duration=0.6 \
    -vf "split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1" "$m/ffmpeg-local.gif"
# gifsicle: merged frames with delays, optimisation levels, interlacing,
# disposal, transparency, local colour tables, frames at an offset.
gifsicle --delay 12 --loopcount=forever "${f[@]}" > "$m/gs-merged.gif"
gifsicle -O3 "$m/gs-merged.gif" > "$m/gs-optimised.gif"
gifsicle --interlace "$m/gs-merged.gif" > "$m/gs-interlaced.gif"
gifsicle --disposal previous --transparent '#FFFFFF' "$m/gs-merged.gif" > "$m/gs-previous-transparent.gif"
gifsicle --disposal background --delay 3 "${f[@]}" > "$m/gs-background.gif"
gifsicle --no-loopcount --delay 20 "$m/im-local-tables.gif" > "$m/gs-local.gif"
gifsicle --crop 4,3+12x8 "$m/gs-merged.gif" > "$m/gs-cropped.gif"
gifsicle --colors 4 "$m/ffmpeg-palette.gif" > "$m/gs-4-colours.gif"
gifsicle --comment "made here" "$m/gs-merged.gif" > "$m/gs-comment.gif"
rm -f "$m"/f-*.gif
# The same files ending right after their last image, without the trailer
# (as some encoders write them): every frame is still there.
for file in "$m"/*.gif; do
    head -c -1 "$file" > "$m/no-trailer-${file##*/}"
done

# ---- compare with identify ----------------------------------------------------------
check() {   # file
    local file=$1 want got rc lines frames w h delays
    lines=$(identify -format '%W %H %T\n' "$file" 2>/dev/null) || { echo "skip (identify refuses): $file"; return; }
    frames=$(printf '%s\n' "$lines" | wc -l)
    read -r w h _ <<<"$(printf '%s\n' "$lines" | head -n 1)"
    delays=$(printf '%s\n' "$lines" | awk '{print $3}' | paste -sd, -)
    want="frames=$frames width=$w height=$h delays=$delays"
    got=$("$WINE" "$exe" gif "$(winpath "$file")" 2>/dev/null | tr -d '\r')
    rc=$?
    got=$(printf '%s' "$got" | sed -E 's/(=|,)-1\b/\10/g')
    if [ "$rc" -ne 0 ]; then
        fail "$file: kvdriver exit $rc (identify: $want)"
    elif [ "$got" != "$want" ]; then
        fail "$file"$'\n'"  identify: $want"$'\n'"  kvdriver: $got"
    else
        passes=$((passes + 1))
    fi
}
made=0 shipped=0
for file in "$m"/*.gif; do check "$file"; made=$((made + 1)); done
while IFS= read -r file; do check "$file"; shipped=$((shipped + 1)); done < <(find /usr/share -name '*.gif' -type f | sort)
[ "$shipped" -gt 0 ] || fail "no GIF found under /usr/share"

# A file that is no GIF, or a GIF cut before its first frame ends, gives a
# non-zero exit and no line.
printf 'not a picture' > "$tmp/text.gif"
head -c 40 "$m/im-delays.gif" > "$tmp/cut.gif"
for file in "$tmp/text.gif" "$tmp/cut.gif" "$tmp/missing.gif"; do
    out=$("$WINE" "$exe" gif "$(winpath "$file")" 2>/dev/null); rc=$?
    if [ "$rc" -eq 1 ] && [ -z "$out" ]; then passes=$((passes + 1)); else fail "$file: exit $rc, output '$out'"; fi
done

echo "gif: $made made here, $shipped from Debian's packages"
echo "$passes passed, $fails failed"
[ "$fails" -eq 0 ]
