#!/usr/bin/env bash
# Upwright.exe end to end: updater-test.sh UPWRIGHT STUB PROBE
# Each scenario gets a program directory of its own (a copy of the updater,
# the stand-in client as Kestavon.exe, a settings file and stale files) and a
# folder the stand-in web host serves as the update. Files are compared with
# md5sum; windows are read and driven with kvprobe; shell launches are
# captured in a file.
set -u
upwright=$1 stub=$2 probe=$3
. "$KV_SOURCE_DIR/scripts/wine-env"
kv_own_output "$@"
kv_wine_prefix

fails=0 passes=0
check() {   # name expected actual
    if [ "$2" == "$3" ]; then passes=$((passes + 1)); else
        fails=$((fails + 1)); printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"; fi
}
check_match() {   # name regex actual
    if [[ "$3" =~ $2 ]]; then passes=$((passes + 1)); else
        fails=$((fails + 1)); printf 'FAIL %s\n  pattern: %s\n  actual:  %q\n' "$1" "$2" "$3"; fi
}
tmp=$(kv_test_tmp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    kv_fake_stop
    kv_xvfb_stop
    rm -rf "$tmp"
}
kv_on_exit cleanup
kv_fake_start --feed-interval-ms 0 || exit 1
kv_xvfb_start || exit 1
winpath() { printf 'Z:%s' "$1" | tr '/' '\\'; }
control() { node -e '
    const r = require("http").request(process.argv[1], { method: "POST" }, (res) => {
        res.resume(); res.on("end", () => process.exit(res.statusCode === 200 ? 0 : 1)); });
    r.end(process.argv[2]);' "${KV_TEST_BASE}__control/$1" "$2"; }
digest() { md5sum < "$1" | cut -d' ' -f1; }
probe() { "$WINE" "$probe" "$@" 2>/dev/null | tr -d '\r'; return "${PIPESTATUS[0]}"; }
# Bounded polls: the client start is asynchronous.
wait_for_file() { local file=$1; kv_poll 20000 '[ -s "$file" ]'; }
wait_gone() { local pid=$1; kv_poll 30000 '! kill -0 "$pid" 2>/dev/null'; }
log_text() { cat "$1"/Log/Log_*.txt 2>/dev/null | iconv -f GBK -t UTF-8; }
ini_value() { tr -d '\r' < "$1/Kestavonc.kv" | sed -n "s/^$2=//p"; }

export KV_UPGRADE_MANIFEST_URL="${KV_TEST_BASE}pc/upgrade/upgrade.json"
export KV_UPGRADE_KILL_SCOPE=dir
export KV_SHELL_LAUNCH_LOG

# new_scenario NAME: $serve (served update folder), $prog (program directory).
new_scenario() {
    serve="$tmp/$1/serve/Kestavon" prog="$tmp/$1/prog"
    mkdir -p "$serve" "$prog"
    cp "$upwright" "$prog/Upwright.exe"
    cp "$stub" "$prog/Kestavon.exe"
    printf '[general]\r\nRestart=1\r\n' > "$prog/Kestavonc.kv"
    printf '{}' > "$tmp/$1/serve/flags.json"
    KV_SHELL_LAUNCH_LOG=$(winpath "$tmp/$1/launches.txt")
    launches="$tmp/$1/launches.txt"
    control reset '{}'
}
serve_update() { control upgrade "{\"dir\":\"$serve\",\"flags\":\"$(dirname "$serve")/flags.json\"}"; }
# A run that should end by itself (bounded: a message box left open would block).
upwright() { timeout 120 "$WINE" "$(winpath "$prog")\\Upwright.exe" "$@" >/dev/null 2>&1; }
# Starts the updater in the background; sets $up_pid.
upwright_bg() { "$WINE" "$(winpath "$prog")\\Upwright.exe" "$@" >/dev/null 2>&1 & up_pid=$!; pids+=("$up_pid"); }
# wait_rc PID: sets $rc to the exit code of a background run (bounded).
wait_rc() {
    local pid=$1
    kv_poll 60000 '! kill -0 "$pid" 2>/dev/null'
    kill "$1" 2>/dev/null
    wait "$1"; rc=$?
}
no_tmp() { find "$prog" -name '*.tmp' -o -name '*.Kestavon' | sed "s|$prog/||"; }

# ---- silent run: exactly the out-of-date files, deletions, own file kept ----
new_scenario silent
mkdir -p "$serve/sub" "$prog/sub"
printf 'new a' > "$serve/a.txt"
printf 'same' > "$serve/same.txt"
printf '中文 新' > "$serve/sub/b.txt"
printf 'fresh' > "$serve/fresh.txt"
printf 'updater from the service' > "$serve/Upwright.exe"
printf '%s' '{"versions":{"MainVersion":"1.50"},"gone.txt":{"bBeDel":true},"sub/b.txt":{"bCoreFile":true}}' \
    > "$tmp/silent/serve/flags.json"
printf 'old a' > "$prog/a.txt"
printf 'same' > "$prog/same.txt"
printf '中文 旧' > "$prog/sub/b.txt"
printf 'x' > "$prog/gone.txt"
printf 'keep' > "$prog/local-only.txt"
printf '[general]\r\nRestart=1\r\nLogFileIndex=2\r\n[DevMode]\r\nUpdataTips=1\r\n' > "$prog/Kestavonc.kv"
touch -d '2020-01-01' "$prog/same.txt"
serve_update
upwright KVUpgradeRestart; rc=$?
check "silent: exit code" "1" "$rc"
for f in a.txt same.txt sub/b.txt fresh.txt; do
    check "silent: $f brought up to date" "$(digest "$serve/$f")" "$(digest "$prog/$f")"
done
check "silent: an up-to-date file is not rewritten" "2020-01-01" "$(date -r "$prog/same.txt" +%F)"
check "silent: deletion honoured" "no" "$([ -e "$prog/gone.txt" ] && echo yes || echo no)"
check "silent: a file the manifest does not list stays" "keep" "$(cat "$prog/local-only.txt")"
check "silent: the updater's own file stays" "$(digest "$upwright")" "$(digest "$prog/Upwright.exe")"
check "silent: only the changed files were downloaded" \
    "$(printf '/pc/upgrade/Kestavon/a.txt\n/pc/upgrade/Kestavon/fresh.txt\n/pc/upgrade/Kestavon/sub/b.txt')" \
    "$(node -e '
        require("http").get(process.argv[1], (res) => { let s = ""; res.on("data", (d) => s += d);
            res.on("end", () => { for (const r of JSON.parse(s)) if (r.path.startsWith("/pc/upgrade/Kestavon/"))
                console.log(r.path); }); });' "${KV_TEST_BASE}__control/requests" | sort)"
check "silent: no temporary files" "" "$(no_tmp)"
wait_for_file "$prog/stub-log.txt"
check "silent: the client started once with an empty command line after Restart=0" \
    "start args=[] restart=[0]" "$(sed -E 's/ pid=[0-9]+ cmd=\[[^]]*\]//' "$prog/stub-log.txt")"
check "silent: Restart is 0" "0" "$(ini_value "$prog" Restart)"
check "silent: the log goes on at LogFileIndex" "Log_03.txt" "$(ls "$prog/Log")"
check "silent: UpdataTips=1 writes the upgrade log" "1" "$(log_text "$prog" | grep -c '升级日志 Upgrade静默下载升级')"

# ---- silent flag rules: lower case or without the argument, the dialog -----
new_scenario flags
printf 'v2' > "$serve/a.txt"
printf 'v1' > "$prog/a.txt"
control fault '{"kind":"status","status":404,"path":"/pc/upgrade/Kestavon/a.txt","count":5}'
serve_update
for arg in kvupgraderestart KVUPGRADERESTART; do
    upwright_bg "$arg"
    hwnd=$(probe wait 20000 caption="Vantrel升级")
    check "flags: '$arg' shows the progress dialog" "0" "$?"
    offer=$(probe wait 20000 caption="温馨提示" text="获取完整安装包")
    probe click "$offer" 2    # 取消
    probe gone 10000 "$offer"
    probe close "$hwnd"
    wait_rc "$up_pid"; check "flags: '$arg' closed dialog ends with 0" "0" "$rc"
done
check "flags: a closed dialog does not start the client" "no" "$([ -e "$prog/stub-log.txt" ] && echo yes || echo no)"
check "flags: UpdataTips missing writes no upgrade log" "0" "$(log_text "$prog" | grep -c '升级日志')"

# ---- dialog run: versions in the caption, progress, restart ----------------
new_scenario dialog
printf 'dialog new' > "$serve/a.txt"
head -c 3000000 /dev/urandom > "$serve/big.bin"
printf '%s' '{"versions":{"MainVersion":"1.50"}}' > "$tmp/dialog/serve/flags.json"
printf 'dialog old' > "$prog/a.txt"
printf '[general]\r\nRestart=1\r\n[DevMode]\r\nUpdataTips=0\r\n' > "$prog/Kestavonc.kv"
serve_update
# big.bin waits at the service until the dialog has been read mid-update
# (released then, however long the reading took on a busy machine).
control fault '{"kind":"delay","ms":120000,"path":"/pc/upgrade/Kestavon/big.bin"}'
upwright_bg
hwnd=$(probe wait 20000 caption="Vantrel升级")
check "dialog: shown" "0" "$?"
kv_poll 20000 '[ "$(probe text "$hwnd" 1006)" = big.bin ]'
check "dialog: caption gains both versions" "Vantrel升级1.41升级1.50" "$(probe caption "$hwnd")"
check "dialog: the file being replaced" "big.bin" "$(probe text "$hwnd" 1006)"
check "dialog: file count" "检查到2个文件需要升级，当前第2个" "$(probe text "$hwnd" 1004)"
check "dialog: state" "正在升级文件..." "$(probe text "$hwnd" 1003)"
check "dialog: percent before the first byte" "0.00%" "$(probe text "$hwnd" 1005)"
control release '{"path":"/pc/upgrade/Kestavon/big.bin"}'
wait_rc "$up_pid"; check "dialog: exit code after the restart" "1" "$rc"
for f in a.txt big.bin; do
    check "dialog: $f brought up to date" "$(digest "$serve/$f")" "$(digest "$prog/$f")"
done
wait_for_file "$prog/stub-log.txt"
check "dialog: the client started with an empty command line after Restart=0" \
    "start args=[] restart=[0]" "$(sed -E 's/ pid=[0-9]+ cmd=\[[^]]*\]//' "$prog/stub-log.txt")"
check "dialog: UpdataTips=0 writes no upgrade log" "0" "$(log_text "$prog" | grep -c '升级日志')"

# ---- failure: one offer, its OK opens the installer address ----------------
new_scenario failure
printf 'f new' > "$serve/a.txt"
printf 'f old' > "$prog/a.txt"
printf '%s' '{"versions":{"MainVersion":"1.41"}}' > "$tmp/failure/serve/flags.json"
serve_update
control fault '{"kind":"status","status":500,"path":"/pc/upgrade/Kestavon/a.txt"}'
upwright_bg
offer=$(probe wait 20000 caption="温馨提示" text="获取完整安装包")
check "failure: the full-installer offer is shown" "0" "$?"
hwnd=$(probe wait 1000 caption="Vantrel升级")
check "failure: equal versions add the running version alone" "Vantrel升级1.41" "$(probe caption "$hwnd")"
sleep 1
check "failure: exactly one offer" "1" "$(probe count caption="温馨提示" text="获取完整安装包")"
check "failure: the log names the file" "1" "$(log_text "$prog" | grep -c 'a.txt 更新失败')"
probe click "$offer" 3    # 获取完整安装包
wait_rc "$up_pid"; check "failure: OK ends the updater" "0" "$rc"
check_match "failure: the installer address with 14 digits of local time" \
    '^open http://[^ ]+/pc/upgrade/Kestavon\.exe\?tm=[0-9]{14}$' "$(cat "$launches" 2>/dev/null)"
check "failure: the address's date is today" "$(date +%Y%m%d)" "$(sed -E 's/.*tm=([0-9]{8}).*/\1/' "$launches" 2>/dev/null)"
check "failure: old file kept" "f old" "$(cat "$prog/a.txt")"
check "failure: the client is not started" "no" "$([ -e "$prog/stub-log.txt" ] && echo yes || echo no)"
check "failure: Restart untouched" "1" "$(ini_value "$prog" Restart)"

# ---- failure, then 确定: nothing opened, the dialog stays until closed -----
new_scenario confirm
printf 'c new' > "$serve/a.txt"
serve_update
control fault '{"kind":"status","status":404,"path":"/pc/upgrade/Kestavon/a.txt"}'
upwright_bg
offer=$(probe wait 20000 caption="温馨提示" text="获取完整安装包")
probe click "$offer" 1    # 确定
probe gone 10000 "$offer"
check "confirm: 确定 closes the offer" "0" "$?"
hwnd=$(probe wait 1000 caption="Vantrel升级")
check "confirm: the progress dialog stays" "0" "$?"
# A second copy while this one runs: the message, then it ends; the first stays.
timeout 120 "$WINE" "$(winpath "$prog")\\Upwright.exe" KVUpgradeRestart >/dev/null 2>&1 & second=$!
pids+=("$second")
box=$(probe wait 20000 caption="温馨提示" text="程序已在运行中！")
check "second copy: the message is shown" "0" "$?"
check "second copy: caption" "温馨提示" "$(probe caption "$box")"
probe click "$box" 1
wait_rc "$second"; check "second copy: ends with 0" "0" "$rc"
check "second copy: the first one still runs" "Vantrel升级1.41" "$(probe caption "$hwnd")"
probe close "$hwnd"
wait_rc "$up_pid"; check "confirm: closing ends with 0" "0" "$rc"
check "confirm: nothing opened" "no" "$([ -e "$launches" ] && echo yes || echo no)"
check "confirm: the client is not started" "no" "$([ -e "$prog/stub-log.txt" ] && echo yes || echo no)"

# ---- closing during a download: the engine stops between files -------------
new_scenario close
printf 'first new' > "$serve/a.txt"
printf 'big new' > "$serve/b.txt"
printf 'after new' > "$serve/c.txt"
printf 'first old' > "$prog/a.txt"
printf 'big old' > "$prog/b.txt"
printf 'after old' > "$prog/c.txt"
serve_update
# b.txt waits at the service until the dialog has been closed.
control fault '{"kind":"delay","ms":120000,"path":"/pc/upgrade/Kestavon/b.txt"}'
upwright_bg
hwnd=$(probe wait 20000 caption="Vantrel升级")
kv_poll 20000 '[ "$(probe text "$hwnd" 1006)" = b.txt ]'
check "close: b.txt is downloading" "b.txt" "$(probe text "$hwnd" 1006)"
probe close "$hwnd"
control release '{"path":"/pc/upgrade/Kestavon/b.txt"}'
wait_rc "$up_pid"; check "close: ends with 0" "0" "$rc"
check "close: the file before is replaced" "first new" "$(cat "$prog/a.txt")"
check "close: the interrupted file is the old one" "big old" "$(cat "$prog/b.txt")"
check "close: later files are not touched" "after old" "$(cat "$prog/c.txt")"
check "close: no temporary files" "" "$(no_tmp)"
check "close: the client is not started" "no" "$([ -e "$prog/stub-log.txt" ] && echo yes || echo no)"

# ---- interrupted and corrupted downloads keep the old file -----------------
for kind in truncate wrongbytes; do
    new_scenario "$kind"
    head -c 200000 /dev/urandom > "$serve/data.bin"
    printf 'old data' > "$prog/data.bin"
    serve_update
    control fault "{\"kind\":\"$kind\",\"path\":\"/pc/upgrade/Kestavon/data.bin\"}"
    upwright KVUpgradeRestart; rc=$?
    check "$kind: exit code" "1" "$rc"
    check "$kind: old file kept" "old data" "$(cat "$prog/data.bin")"
    check "$kind: no temporary files" "" "$(no_tmp)"
    wait_for_file "$prog/stub-log.txt"
    check "$kind: the client is started all the same" "start args=[] restart=[0]" \
        "$(sed -E 's/ pid=[0-9]+ cmd=\[[^]]*\]//' "$prog/stub-log.txt")"
done

# ---- a running client: waited for, ended, then its file is replaced --------
for mode in ended quits; do
    new_scenario "client-$mode"
    printf 'held new' > "$serve/held.dat"
    printf 'held old' > "$prog/held.dat"
    serve_update
    if [ "$mode" = ended ]; then args=(hold); else args=(hold 1000); fi
    "$WINE" "$(winpath "$prog")\\Kestavon.exe" "${args[@]}" >/dev/null 2>&1 & client=$!; pids+=("$client")
    kv_poll 20000 'grep -q "^holding" "$prog/stub-log.txt" 2>/dev/null'
    check "client-$mode: holds its file" "1" "$(grep -c '^holding pid=[0-9]*$' "$prog/stub-log.txt")"
    upwright KVUpgradeRestart; rc=$?
    check "client-$mode: exit code" "1" "$rc"
    check "client-$mode: the held file is replaced" "held new" "$(cat "$prog/held.dat")"
    wait_gone "$client"
    check "client-$mode: the old client is gone" "0" "$?"
    kv_poll 20000 '[ "$(grep -c "^start" "$prog/stub-log.txt")" -ge 2 ]'
    if [ "$mode" = ended ]; then expect_exit=0; else expect_exit=1; fi
    check "client-$mode: quit on its own" "$expect_exit" "$(grep -c '^self-exit' "$prog/stub-log.txt")"
    check "client-$mode: restarted with an empty command line" "start args=[] restart=[0]" \
        "$(grep '^start' "$prog/stub-log.txt" | tail -n 1 | sed -E 's/ pid=[0-9]+ cmd=\[[^]]*\]//')"
done

echo "$passes passed, $fails failed"
[ "$fails" -eq 0 ]
