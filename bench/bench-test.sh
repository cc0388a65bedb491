#!/usr/bin/env bash
# bench-test.sh GROUP: one group of scripts/bench run once and small, inside
# the test run, so that a broken benchmark shows: scripts/bench must end with
# 0, which it does only when each of its comparisons had figures on both
# sides and the two sides' checks agreed, and every figure that the group's
# line of BENCHMARKS names must be printed. Its times are not looked at.
set -u
. "$KV_SOURCE_DIR/scripts/wine-env"
kv_own_output "$@"
group=${1:?usage: bench-test.sh GROUP}
bench="$KV_SOURCE_DIR/scripts/bench"

# The figures of a group: in its line "    GROUP # NAME, NAME: peer; NAME: peer",
# the names before the colon of each part.
names=$(awk -v g="$group" '
    /^BENCHMARKS=\(/ { inside = 1; next }
    inside && /^\)/ { exit }
    inside && $1 == g && $2 == "#" {
        sub(/^[^#]*# */, "")
        n = split($0, parts, /; */)
        for (i = 1; i <= n; i++) {
            if (index(parts[i], ":") == 0) continue
            k = split(substr(parts[i], 1, index(parts[i], ":") - 1), list, /, */)
            for (j = 1; j <= k; j++) print list[j]
        }
    }' "$bench")
if [ -z "$names" ]; then
    echo "FAIL: scripts/bench lists no group $group with its figures"
    exit 1
fi

out=$(mktemp)
KV_BENCH_IN_TEST=1 KV_BENCH_ROUNDS=1 KV_BENCH_POLLS=${KV_BENCH_POLLS:-2} KV_BENCH_CARDS=${KV_BENCH_CARDS:-2} \
    bash "$bench" "$group" >"$out" 2>&1 </dev/null &
bench_pid=$!
trap 'kill -TERM "$bench_pid" 2>/dev/null' INT TERM
while wait "$bench_pid"; rc=$?; kill -0 "$bench_pid" 2>/dev/null; do :; done
cat "$out"

failures=0
if [ "$rc" != 0 ]; then
    echo "FAIL: scripts/bench $group ended with exit code $rc"
    failures=$((failures + 1))
fi
while read -r name; do
    # A figure line: "NAME: ..." (some names carry a count: "NAME-100: ...").
    if ! grep -Eq "^${name}(-[0-9]+)?: [-+]?[0-9]" "$out"; then
        echo "FAIL: no figure $name"
        failures=$((failures + 1))
    fi
done <<<"$names"
rm -f "$out"
[ "$failures" = 0 ] && echo "bench $group: every figure printed, the two sides agree"
exit $((failures > 0))
