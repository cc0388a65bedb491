#!/usr/bin/env bash
# The harness's one probe process: it answers as a probe started for the
# question would, skips what an abandoned question left unread, carries words
# outside ASCII, and once it has ended every call starts a probe of its own.
. "$KV_SOURCE_DIR/tests/e2e/lib/harness.sh"
e2e_begin

spawned() { "$WINE" "$KV_PROBE" "$@" 2>/dev/null | tr -d '\r'; printf '\n%s' "${PIPESTATUS[0]}"; }
served() { e2e_probe_ask "$@" && printf '%s' "$e2e_probe_answer"; }

check "the probe process runs" 0 "$(kill -0 "$e2e_probe_pid" 2>/dev/null; echo $?)"
for question in "count -" "count caption=登录 hidden=1" "desktops x" "caption 0x1" "text 0x1 1" "nonsense"; do
    read -ra words <<<"$question"
    check "served as a probe of its own answers: $question" "$(spawned "${words[@]}")" "$(served "${words[@]}")"
done

# A question given up on leaves its answer in the FIFO; the next one skips it.
printf 'abandoned\x1fdesktops\x1fx\n' 1<>"$e2e_probe_dir/in"
check "an answer left unread is skipped" "$(spawned count -)" "$(served count -)"

check "a word with a line break is not sent" 1 "$(e2e_probe_ask settext 0x1 1 $'two\nlines'; echo $?)"

touch "$e2e_tmp/登录 记录.txt"
check "a word outside ASCII: the file it names is deleted" "0 gone" \
    "$(probe delete "$(winpath "$e2e_tmp/登录 记录.txt")"; echo "$? $([ -e "$e2e_tmp/登录 记录.txt" ] && echo there || echo gone)")"

# An answer in two parts with more than the harness's 5 s look at the probe
# between them (a busy machine, a long command): none of it is lost. A stand-in
# gives the parts.
probe_dir=$e2e_probe_dir pid=$e2e_probe_pid
e2e_probe_dir="$e2e_tmp/.slow"
mkdir -p "$e2e_probe_dir" && mkfifo "$e2e_probe_dir/in" "$e2e_probe_dir/out"
(
    IFS= read -r request
    printf '0x1'
    sleep 6
    printf '23\n\x1e%s 0\n' "${request%%$'\x1f'*}"
) <>"$e2e_probe_dir/in" 1<>"$e2e_probe_dir/out" &
e2e_probe_pid=$!
check "an answer in parts a look apart comes whole" $'0x123\n\n0' "$(served count -)"
wait "$e2e_probe_pid"
e2e_probe_dir=$probe_dir e2e_probe_pid=$pid

e2e_probe_stop
check "the probe process ends at the clean-up" 1 "$(kill -0 "$pid" 2>/dev/null; echo $?)"
check "then each call starts a probe of its own" "$(spawned desktops x | head -n 2)" "$(probe desktops x)"
e2e_end
