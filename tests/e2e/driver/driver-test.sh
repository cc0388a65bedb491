#!/usr/bin/env bash
# kvdriver's subcommands, checked against independent tools (md5sum, gzip,
# Node's crypto) and against a stand-in service of its own.
set -u
. "$KV_SOURCE_DIR/scripts/wine-env"
kv_own_output "$@"
kv_wine_prefix
kv_on_exit kv_fake_stop
kv_fake_start --feed-interval-ms 0 || exit 1

drv() { "$WINE" "$exe" "$@" 2>/dev/null | tr -d '\r'; return "${PIPESTATUS[0]}"; }
key=$(. "$KV_BUILD_DIR/kv-settings.env"; printf '%s' "$KV_AES_KEY")
fails=0 passes=0
check() {   # name expected actual
    if [ "$2" == "$3" ]; then passes=$((passes + 1)); else
        fails=$((fails + 1)); printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"; fi
}
tmp=$(kv_test_tmp -d)
kv_on_exit 'kv_fake_stop; rm -rf "$tmp"'
exe=$(kv_driver_in "$tmp/driver") || exit 1
winpath() { printf 'Z:%s' "$1" | tr '/' '\\'; }

# encrypt: the bare cipher of the UTF-8 text, equal to Node's AES-128-ECB.
for text in "hello" "北京-上海 12.5吨" "" "𠀀 한"; do
    want=$(node -e "const c=require('crypto').createCipheriv('aes-128-ecb',process.argv[1],null);process.stdout.write(Buffer.concat([c.update(process.argv[2],'utf8'),c.final()]).toString('base64'))" "$key" "$text")
    check "encrypt '$text'" "$want" "$(drv encrypt "$text")"
    check "decrypt '$text'" "$text" "$(drv decrypt "$want")"
done

# decrypt of malformed input prints nothing and exits 1.
for bad in "abc" "not base64!!" "AAAA" "$(printf 'x%.0s' {1..24})" "TVbPSggiGOW/p0zqq8dizA=" \
           "$(node -e "process.stdout.write(Buffer.alloc(16,7).toString('base64'))")"; do
    out=$(drv decrypt "$bad"); rc=$?
    check "decrypt '$bad' exit" "1" "$rc"
    check "decrypt '$bad' output" "" "$out"
done

# urlencode: UTF-8 bytes, letters and digits kept, blanks as '+'.
check "urlencode a b" "a+b" "$(drv urlencode "a b")"
check "urlencode -~" "%2D%7E" "$(drv urlencode "-~")"
check "urlencode base64" "ab%2B%2F%3D" "$(drv urlencode "ab+/=")"
check "urlencode 中" "%E4%B8%AD" "$(drv urlencode "中")"

# md5 against md5sum, empty and odd sizes.
for n in 0 55 64 65 1000003; do
    head -c "$n" /dev/urandom > "$tmp/f$n"
    check "md5 $n bytes" "$(md5sum < "$tmp/f$n" | cut -d' ' -f1)" "$(drv md5 "$(winpath "$tmp/f$n")")"
done
drv md5 "$(winpath "$tmp/missing")" >/dev/null; check "md5 missing exit" "1" "$?"

# inflate against gzip, including a body far larger than ten times its size.
printf '信息大厅 %.0s' {1..20000} > "$tmp/plain"
gzip -c "$tmp/plain" > "$tmp/plain.gz"
drv inflate "$(winpath "$tmp/plain.gz")" > "$tmp/out"
check "inflate bytes" "$(md5sum < "$tmp/plain" | cut -d' ' -f1)" "$(md5sum < "$tmp/out" | cut -d' ' -f1)"
printf 'not gzip' > "$tmp/bad.gz"
drv inflate "$(winpath "$tmp/bad.gz")" >/dev/null; check "inflate corrupt exit" "1" "$?"

# login: the demo user's id; a wrong code fails.
check "login" "10001" "$(drv login --base "$KV_TEST_BASE" 13800138000 1234)"
drv login --base "$KV_TEST_BASE" 13800138000 9999 >/dev/null; check "login wrong code exit" "1" "$?"

# feed: one line per order, four tab-separated fields, Chinese route texts.
drv feed --base "$KV_TEST_BASE" 13800138000 1234 > "$tmp/feed"; check "feed exit" "0" "$?"
check "feed has rows" "1" "$([ "$(wc -l < "$tmp/feed")" -ge 10 ] && echo 1 || echo 0)"
check "feed four fields" "" "$(awk -F'\t' 'NF != 4' "$tmp/feed")"
check "feed ids descend" "" "$(cut -f1 "$tmp/feed" | sort -n -r -c 2>&1)"
drv feed --base "$KV_TEST_BASE" 13800138000 1234 --from 120000 > "$tmp/bj"
check "feed --from 北京" "" "$(grep -v -P '^\d+\t北京-' "$tmp/bj")"
check "feed --from rows" "1" "$([ -s "$tmp/bj" ] && echo 1 || echo 0)"
drv feed --base "$KV_TEST_BASE" 13800138000 1234 --from 120000 --to 270100 > "$tmp/bjgz"
check "feed --to 广州" "" "$(grep -v -P '^\d+\t北京-广州\t' "$tmp/bjgz")"
drv feed --base "http://127.0.0.1:1/" 13800138000 1234 >/dev/null; check "feed refused port exit" "1" "$?"

echo "$passes passed, $fails failed"
[ "$fails" -eq 0 ]
