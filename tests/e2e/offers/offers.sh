# Shared by the special-offer and subscription end-to-end scripts (sourced
# after the harness and tests/e2e/shell/signin.sh).

# A control call of the service; prints the reply's JSON.
ctl() {   # name [json] [method]
    node -e '
        const r = require("http").request(process.argv[1], { method: process.argv[3] }, (res) => {
            let s = ""; res.on("data", (d) => s += d);
            res.on("end", () => { console.log(s); process.exit(res.statusCode === 200 ? 0 : 1); }); });
        r.end(process.argv[3] === "GET" ? undefined : process.argv[2]);' \
        "${KV_TEST_BASE}__control/$1" "${2:-{\}}" "${3:-POST}"
}
# A member of the JSON on stdin: jget 'v.items[0].offer_id'
jget() { node -e 'let s = ""; process.stdin.on("data", (d) => s += d).on("end", () => {
    const v = JSON.parse(s); const r = eval(process.argv[1]); console.log(typeof r === "object" ? JSON.stringify(r) : r); });' "$1"; }
# The decrypted data of the requests to exactly PATH, one JSON per line
# (only those recorded after the sequence number SINCE when it is given).
reqs() { e2e_requests "$1" | node -e '
    require("readline").createInterface({ input: process.stdin }).on("line", (l) => {
        const r = JSON.parse(l);
        if (r.path === process.argv[1] && r.seq > Number(process.argv[2])) console.log(JSON.stringify(r.data)); });' \
    "$1" "${2:-0}"; }
# How many requests to exactly PATH (after SINCE).
nreqs() { reqs "$1" "${2:-0}" | grep -c .; }
# The sequence number of the last recorded request (0 when none): what a
# later start of the client asks comes after it.
last_seq() { e2e_requests | node -e '
    let last = 0; require("readline").createInterface({ input: process.stdin })
        .on("line", (l) => { last = JSON.parse(l).seq; }).on("close", () => console.log(last));'; }
# Polls until a request to exactly PATH whose data d makes the test true: wait_req PATH 'd.x === 1' MS
wait_req() {
    local path=$1 test=$2
    kv_poll "$3" '[ -n "$(req_match "$path" "$test")" ]'
}
# "yes" for each request to exactly PATH whose data d makes the test true.
req_match() {   # path test
    reqs "$1" | node -e '
        require("readline").createInterface({ input: process.stdin }).on("line", (l) => {
            const d = JSON.parse(l); if (eval(process.argv[1])) console.log("yes"); });' "$2"
}
# The information hall page inside the main window (it holds the two tabs).
hall_page() { probe within 20000 "$main" ids=1108,1109; }
# Clicks a point of a window, given from its top-left corner (negative: from the right or bottom).
click_at() {   # hwnd dx dy
    click_in "$(probe rect "$1")" "$2" "$3"
}
# The same within a rectangle "x y w h" measured before.
click_in() {   # rect dx dy
    local x y w h px py
    read -r x y w h <<<"$1"
    px=$(($2 < 0 ? x + w + $2 : x + $2))
    py=$(($3 < 0 ? y + h + $3 : y + $3))
    e2e_move "$px" "$py" && xdotool click 1
}
double_click_at() {   # hwnd dx dy
    local x y w h
    read -r x y w h < <(probe rect "$1")
    e2e_move $((x + $2)) $((y + $3)) && xdotool click --repeat 2 --delay 80 1
}
# Polls until the number of windows matching the MATCH words is N.
wait_count() {   # n ms match...
    local n=$1 ms=$2
    shift 2
    local match=("$@")
    kv_poll "$ms" '[ "$(probe count "dir=$progwin" "${match[@]}")" = "$n" ]'
}
# Queues faults one after the other, each once the one before has been taken.
inject_faults() {   # json...
    local f
    for f in "$@"; do
        e2e_control fault "$f"
        kv_poll 40000 '[ "$(ctl faults "" GET)" = "[]" ]'
    done
}
# Waits until PATH is asked again (a worker past a request held by the service).
wait_next_req() {   # path ms
    local path=$1 n
    n=$(nreqs "$1")
    kv_poll "$2" '[ "$(nreqs "$path")" -gt "$n" ]'
}
