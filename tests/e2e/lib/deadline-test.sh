#!/usr/bin/env bash
# The harness's bounds: a test that reaches its deadline shows what it has
# and cleans up, and so does a test program; a poll ends by the clock,
# however long a try takes; a question about a window that an earlier
# look-up did not find is not asked.
. "$KV_SOURCE_DIR/tests/e2e/lib/harness.sh"
e2e_begin

# ---- a test past its deadline ------------------------------------------------------
# (Its limit 65 s: the deadline comes 5 s after its start.)
shots="$e2e_tmp/fixture-shots"
fails_before=$e2e_fails
out=$(KV_OWN_OUTPUT=1 KV_TEST_TIMEOUT=65 E2E_SHOTS=$shots E2E_OWN_WINESERVER=0 \
    bash "$KV_SOURCE_DIR/tests/e2e/lib/deadline-fixture.sh" 2>&1)
rc=$?
check "deadline: the test fails" 1 "$((rc != 0))"
check_match "deadline: what it printed before is shown" 'fixture: begun in ' "$out"
check_match "deadline: it says it ran out of its time" \
    "FAIL the test ran out of its time: ended a minute before CTest's limit of 65 s" "$out"
check_match "deadline: and what was on screen" 'windows on screen' "$out"
check_match "deadline: with a screenshot" "screenshot: $shots/failed-" "$out"
check_match "deadline: it ended with its count" '1 passed, 1 failed' "$out"
check_match "deadline: the watch says so too" '== deadline: the test ran out of its time' "$out"
check "deadline: it ended in time, not killed" 0 "$(grep -c 'killed' <<<"$out")"
# Its folders lay in the one of its output, which has gone.
fixture_dir=$(sed -n 's/^fixture: begun in //p' <<<"$out")
check "deadline: its temporary folders have gone" "gone" \
    "$([ -n "$fixture_dir" ] && [ ! -e "$fixture_dir" ] && [ ! -e "${fixture_dir%/*}" ] && echo gone)"
check "deadline: its processes have ended" "" "$(probe procs "$(winpath "$fixture_dir/spin")")"
if [ "$e2e_fails" != "$fails_before" ]; then
    echo "  the fixture's output, as it was shown:"
    sed 's/^/  | /' <<<"$out" | head -n 60
fi

# ---- a test program past its deadline -------------------------------------------------
out=$(KV_OWN_OUTPUT=1 KV_TEST_TIMEOUT=65 "$KV_SOURCE_DIR/scripts/wine-run" "$KV_PROBE" hold 600000 2>&1)
check "program: a program past its deadline fails" 1 "$(($? != 0))"
check_match "program: the watch says why" '== deadline: the test ran out of its time' "$out"

# ---- a poll's deadline ---------------------------------------------------------------
# Tries of 0.4 s each within 1 s: three at most, not the ten a count of
# tenths would make.
tries=0
kv_poll 1000 'tries=$((tries + 1)); sleep 0.4; false'
check "poll: a poll that never succeeds fails" 1 "$?"
check "poll: it stops by the clock" 1 "$((tries <= 3))"
kv_poll 5000 'tries=$((tries + 1)); [ "$tries" -ge 5 ]'
check "poll: one that succeeds succeeds" 0 "$?"

# ---- no question about no window -------------------------------------------------------
for question in "rect" "text 1375" "center 1" "find 1375" "parent" "within 5000 ids=1375"; do
    read -ra words <<<"$question"
    if [ "${words[0]}" = within ]; then
        err=$(probe within 5000 "" "${words[@]:2}" 2>&1 >/dev/null); rc=$?
    else
        err=$(probe "${words[0]}" "" "${words[@]:1}" 2>&1 >/dev/null); rc=$?
    fi
    check "no window: $question is not asked" "2 probe ${words[0]}: no window given (an earlier look-up found none)" "$rc $err"
done
e2e_end
