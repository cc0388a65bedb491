#!/usr/bin/env bash
# kvdriver voice: every speech file of the build decodes into a WAV file whose
# samples are the reference decoder's; files that are not whole voice
# messages end with exit code 1 and write nothing.
set -u
. "$KV_SOURCE_DIR/scripts/wine-env"
kv_own_output "$@"
kv_wine_prefix
exe="$KV_BUILD_DIR/bin/kvdriver.exe"
voice="$KV_BUILD_DIR/testdata/voice"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
winpath() { printf 'Z:%s' "$1" | tr '/' '\\'; }
fails=0 passes=0
check() {
    if [ "$2" == "$3" ]; then passes=$((passes + 1)); else
        fails=$((fails + 1)); printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"; fi
}
for f in "$voice"/*.amr; do
    name=$(basename "$f" .amr)
    out=$("$WINE" "$exe" voice "$(winpath "$f")" "$(winpath "$tmp/$name.wav")" 2>/dev/null | tr -d '\r'); rc=$?
    check "$name exit" 0 "$rc"
    frames=$(( $(stat -c %s "$voice/$name.pcm") / 320 ))
    check "$name summary" "${frames}帧 $((frames * 20))毫秒" "$out"
    check "$name header" "RIFF WAVEfmt  8000 16" \
        "$(node -e 'const b=require("fs").readFileSync(process.argv[1]);process.stdout.write(b.toString("latin1",0,4)+" "+b.toString("latin1",8,16)+" "+b.readUInt32LE(24)+" "+b.readUInt16LE(34))' "$tmp/$name.wav")"
    check "$name samples" "$(md5sum < "$voice/$name.pcm" | cut -d' ' -f1)" "$(tail -c +45 "$tmp/$name.wav" | md5sum | cut -d' ' -f1)"
done
# Not voice messages: empty, magic only, wrong magic, cut last frame, a reserved frame type.
printf '' > "$tmp/empty.amr"
printf '#!AMR\n' > "$tmp/magic.amr"
printf '#!AMR-WB\n' > "$tmp/wb.amr"; head -c 300 "$voice/speech-122.amr" | tail -c +10 >> "$tmp/wb.amr"
head -c $((6 + 32 * 5 + 7)) "$voice/speech-122.amr" > "$tmp/cut.amr"
{ head -c $((6 + 32 * 3)) "$voice/speech-122.amr"; printf '\x54'; tail -c +$((7 + 32 * 3)) "$voice/speech-122.amr" | head -c 320; } > "$tmp/type10.amr"
for bad in empty magic wb cut type10 missing; do
    "$WINE" "$exe" voice "$(winpath "$tmp/$bad.amr")" "$(winpath "$tmp/$bad.wav")" >/dev/null 2>&1; rc=$?
    check "$bad exit" 1 "$rc"
    check "$bad no output" no "$([ -e "$tmp/$bad.wav" ] && echo yes || echo no)"
done
printf '%d passed, %d failed\n' "$passes" "$fails"
[ "$fails" -eq 0 ]
