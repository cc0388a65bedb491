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

pid=$e2e_probe_pid
e2e_probe_stop
check "the probe process ends at the clean-up" 1 "$(kill -0 "$pid" 2>/dev/null; echo $?)"
check "then each call starts a probe of its own" "$(spawned desktops x | head -n 2)" "$(probe desktops x)"
e2e_end
