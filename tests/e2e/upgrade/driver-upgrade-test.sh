#!/usr/bin/env bash
# kvdriver check / upgrade / hardware: a program directory brought up to date
# from the stand-in web host, checked with md5sum; only copies of the client
# inside the directory are ended.
set -u
. "$KV_SOURCE_DIR/scripts/wine-env"
kv_own_output "$@"
kv_wine_prefix

drv() { "$WINE" "$exe" "$@" 2>/dev/null | tr -d '\r'; return "${PIPESTATUS[0]}"; }
fails=0 passes=0
check() {   # name expected actual
    if [ "$2" == "$3" ]; then passes=$((passes + 1)); else
        fails=$((fails + 1)); printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"; fi
}
tmp=$(kv_test_tmp -d)
pids=()
cleanup() {
    exec 3>&-
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    kv_fake_stop
    rm -rf "$tmp"
}
kv_on_exit cleanup
kv_fake_start --feed-interval-ms 0 || exit 1
exe=$(kv_driver_in "$tmp/driver") || exit 1
winpath() { printf 'Z:%s' "$1" | tr '/' '\\'; }
control() { node -e '
    const r = require("http").request(process.argv[1], { method: "POST" }, (res) => {
        res.resume(); res.on("end", () => process.exit(res.statusCode === 200 ? 0 : 1)); });
    r.end(process.argv[2]);' "${KV_TEST_BASE}__control/$1" "$2"; }
manifest="${KV_TEST_BASE}pc/upgrade/upgrade.json"

serve="$tmp/serve/Kestavon" prog="$tmp/prog"
mkdir -p "$serve/sub" "$prog"
printf 'new a' > "$serve/a.txt"
printf 'same' > "$serve/same.txt"
printf 'core new' > "$serve/core.exe"
printf 'updater new' > "$serve/Upwright.exe"
printf '中文 b' > "$serve/sub/b.txt"
printf 'plain dll' > "$serve/x.dll"
printf '%s' '{"versions":{"MainVersion":"1.50"},"core.exe":{"bCoreFile":true,"bRestart":true},
              "gone.txt":{"bBeDel":true}}' > "$tmp/serve/flags.json"
printf 'old a' > "$prog/a.txt"
printf 'same' > "$prog/same.txt"
printf 'x' > "$prog/gone.txt"
printf 'updater old' > "$prog/Upwright.exe"
control upgrade "{\"dir\":\"$serve\",\"flags\":\"$tmp/serve/flags.json\"}"; check "control upgrade" "0" "$?"

# check: the versions, then the out-of-date files of both passes (no DLLs).
out=$(drv check --manifest "$manifest" --dir "$(winpath "$prog")"); rc=$?
check "check exit" "0" "$rc"
check "check output" "$(printf 'MainVersion=1.50\nMainMinimumVersion=1.00\nUpgradeVersion=1.0\ncore.exe\tcore=1\trestart=1\nUpwright.exe\tcore=0\trestart=0\na.txt\tcore=0\trestart=0\nsub\\b.txt\tcore=0\trestart=0')" "$out"
check "check changes nothing" "old a" "$(cat "$prog/a.txt")"

# Two copies of a waiting program named like the client (the command shell,
# waiting for input): one in the program directory (ended), one elsewhere
# (left alone). Each writes a file once it runs.
mkdir -p "$tmp/elsewhere"
mkfifo "$tmp/stdin"
exec 3<>"$tmp/stdin"
start_copy() {   # folder
    cp "$WINEPREFIX/drive_c/windows/system32/cmd.exe" "$1/Kestavon.exe"
    "$WINE" "$1/Kestavon.exe" /c "echo ready>$(winpath "$1/ready") & set /p x=" <"$tmp/stdin" >/dev/null 2>&1 &
    pids+=($!)
}
running() { kill -0 "$1" 2>/dev/null && echo yes || echo no; }
start_copy "$prog"; inside=$!
start_copy "$tmp/elsewhere"; outside=$!
kv_poll 60000 '[ -e "$prog/ready" ] && [ -e "$tmp/elsewhere/ready" ]'
check "both copies run" "yes yes" "$(running "$inside") $(running "$outside")"
rm -f "$prog/ready"
# The manifest lists the program's own Kestavon.exe copy too: serve the same bytes.
cp "$prog/Kestavon.exe" "$serve/Kestavon.exe"

# upgrade: every file handled, one line each; the updater's own file kept.
out=$(drv upgrade --manifest "$manifest" --dir "$(winpath "$prog")"); rc=$?
check "upgrade exit" "0" "$rc"
# (The updater's entry is dropped by the check, the rest follow the manifest's order.)
check "upgrade output" "$(printf 'skipped\tUpwright.exe\tthe updater'"'"'s own file\nskipped\tKestavon.exe\tup to date\ninstalled\ta.txt\ninstalled\tcore.exe\ndeleted\tgone.txt\nskipped\tsame.txt\tup to date\ninstalled\tsub\\b.txt\ninstalled\tx.dll')" "$out"
for f in a.txt same.txt core.exe sub/b.txt x.dll; do
    check "upgrade $f" "$(md5sum < "$serve/$f")" "$(md5sum < "$prog/$f")"
done
check "upgrade keeps the updater" "updater old" "$(cat "$prog/Upwright.exe")"
check "upgrade deletes" "no" "$([ -e "$prog/gone.txt" ] && echo yes || echo no)"
check "no temporary files" "" "$(find "$prog" -name '*.tmp')"
# The driver waits for an ended copy to exit; its Unix side follows.
kv_poll 20000 '[ "$(running "$inside")" = no ]'
check "copy inside the directory ended" "no" "$(running "$inside")"
check "copy elsewhere still runs" "yes" "$(running "$outside")"

# A file the service cannot give: exit 1, the file named as failed, old bytes kept.
printf 'newer a' > "$serve/a.txt"
control fault '{"kind":"status","status":404,"path":"/pc/upgrade/Kestavon/a.txt"}'
out=$(drv upgrade --manifest "$manifest" --dir "$(winpath "$prog")"); rc=$?
check "upgrade 404 exit" "1" "$rc"
check "upgrade 404 line" "failed	a.txt	download failed" "$(grep '^failed' <<<"$out")"
check "upgrade 404 keeps" "new a" "$(cat "$prog/a.txt")"
drv upgrade --manifest "${KV_TEST_BASE}pc/upgrade/none.json" --dir "$(winpath "$prog")" >/dev/null
check "upgrade without manifest exit" "1" "$?"
drv upgrade --manifest "$manifest" >/dev/null; check "upgrade usage exit" "2" "$?"

# hardware: key=value lines, exactly one of the disk members.
out=$(drv hardware); rc=$?
check "hardware exit" "0" "$rc"
check "hardware os_version" "1" "$(grep -c -P '^os_version=\d+\.\d+\.\d+$' <<<"$out")"
check "hardware one disk member" "1" "$(grep -c -E '^disk_(serial_number|signature)=' <<<"$out")"
check "hardware memory" "1" "$(grep -c -P '^memory_capacity=[1-9]\d*$' <<<"$out")"
check "hardware members" "14" "$(grep -c '=' <<<"$out")"

echo "$passes passed, $fails failed"
[ "$fails" -eq 0 ]
