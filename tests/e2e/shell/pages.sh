# Shared by the account and web-page scripts (after harness.sh and signin.sh).
# A control reading of the service (GET /__control/NAME), as it came.
e2e_control_get() { node -e '
    require("http").get(process.argv[1], (res) => { let s = ""; res.on("data", (d) => s += d);
        res.on("end", () => process.stdout.write(s)); });' "${KV_TEST_BASE}__control/$1"; }
# Polls until at least N requests for PATH were recorded (MS milliseconds at most).
e2e_wait_requests() {   # path n ms
    local path=$1 n=$2
    kv_poll "$3" '[ "$(e2e_requests "$path" | grep -c .)" -ge "$n" ]'
}
# A member of the last recorded request for PATH, as JSON.
last_field_json() { e2e_requests "$1" | tail -n 1 | node -e '
    let s = ""; process.stdin.on("data", (d) => s += d).on("end", () => {
        if (s.trim()) console.log(JSON.stringify(JSON.parse(s)[process.argv[1]])); });' "$2"; }
# The page (or other child dialog) below HWND that shows control ID, once it
# does: a page, or a part of one, can come a while after the click or the
# sign-in that brings it (MS milliseconds at most, 20 s by default).
page_of() {   # hwnd id [ms]
    local hwnd=$1 id=$2 control=""
    kv_poll "${3:-20000}" 'control=$(probe find "$hwnd" "$id")' || return 1
    probe parent "$control"
}
