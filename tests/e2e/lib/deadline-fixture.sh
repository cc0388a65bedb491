#!/usr/bin/env bash
# A test that never ends (deadline-test.sh runs it with a short limit): it
# says how far it got, then waits for a window that does not come.
. "$KV_SOURCE_DIR/tests/e2e/lib/harness.sh"
e2e_begin
e2e_prog spin
echo "fixture: begun in $e2e_tmp"
check "fixture: a check before the wait" 1 1
while :; do probe wait 2000 "dir=$progwin" caption=never >/dev/null; done
