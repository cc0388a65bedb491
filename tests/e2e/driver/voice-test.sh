#!/usr/bin/env bash
# kvdriver voice: every voice file of the build (opencore-amr's encoder, in
# every codec mode and with modes changing between frames) decodes into a WAV
# file whose samples are the reference decoder's; files that are not whole
# voice messages end with exit code 1 and write nothing.
set -u
. "$KV_SOURCE_DIR/scripts/wine-env"
kv_own_output "$@"
kv_wine_prefix
voice="$KV_BUILD_DIR/testdata/voice"
tmp=$(kv_test_tmp -d)
kv_on_exit 'rm -rf "$tmp"'
exe=$(kv_driver_in "$tmp/driver") || exit 1
winpath() { printf 'Z:%s' "$1" | tr '/' '\\'; }
fails=0 passes=0
check() {
    if [ "$2" == "$3" ]; then passes=$((passes + 1)); else
        fails=$((fails + 1)); printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"; fi
}
for f in "$voice"/*.amr; do
    name=$(basename "$f" .amr)
    out=$("$WINE" "$exe" voice "$(winpath "$f")" "$(winpath "$tmp/$name.wav")" 2>"$tmp/err"); rc=$?
    out=${out//$'\r'/}
    check "$name exit" 0 "$rc"
    [ "$rc" = 0 ] || sed 's/^/  stderr: /' "$tmp/err"
    frames=$(( $(stat -c %s "$voice/$name.pcm") / 320 ))
    check "$name summary" "${frames}帧 $((frames * 20))毫秒" "$out"
    check "$name header" "RIFF WAVEfmt  8000 16" \
        "$(node -e 'const b=require("fs").readFileSync(process.argv[1]);process.stdout.write(b.toString("latin1",0,4)+" "+b.toString("latin1",8,16)+" "+b.readUInt32LE(24)+" "+b.readUInt16LE(34))' "$tmp/$name.wav")"
    check "$name samples" "$(md5sum < "$voice/$name.pcm" | cut -d' ' -f1)" "$(tail -c +45 "$tmp/$name.wav" | md5sum | cut -d' ' -f1)"
done
# The encoder's files carry what they are named for: each mode-* file one
# codec mode (0 = 4.75 ... 7 = 12.2 kbit/s) in every frame, the modes-* files
# modes changing between frames (modes-dtx with comfort noise and no data).
types() {   # FILE: the frame types met, in order of value, and the number of changes
    node -e 'const b = require("fs").readFileSync(process.argv[1]);
        const P = [12, 13, 15, 17, 19, 20, 26, 31, 5, 0, 0, 0, 0, 0, 0, 0];
        const seen = new Set(); let prev = -1, changes = 0;
        for (let p = 6; p < b.length; p += 1 + P[(b[p] >> 3) & 15]) {
            const t = (b[p] >> 3) & 15; seen.add(t); if (prev >= 0 && t !== prev) changes++; prev = t; }
        process.stdout.write([...seen].sort((x, y) => x - y).join(",") + " " + (changes > 0 ? "changing" : "steady"))' "$1"
}
mode=0
for rate in 475 515 590 670 740 795 1020 1220; do
    check "mode-$rate frames" "$mode steady" "$(types "$voice/mode-$rate.amr")"
    mode=$((mode + 1))
done
for name in modes-down modes-jumps; do
    check "$name frames" "0,1,2,3,4,5,6,7 changing" "$(types "$voice/$name.amr")"
done
check "modes-runs frames" "0,2,4,7 changing" "$(types "$voice/modes-runs.amr")"
check "modes-dtx frames" "0,3,7,8,15 changing" "$(types "$voice/modes-dtx.amr")"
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
