# Shared by the account and web-page scripts (after harness.sh and signin.sh).
# A control reading of the service (GET /__control/NAME), as it came.
e2e_control_get() { node -e '
    require("http").get(process.argv[1], (res) => { let s = ""; res.on("data", (d) => s += d);
        res.on("end", () => process.stdout.write(s)); });' "${KV_TEST_BASE}__control/$1"; }
# Polls until at least N requests for PATH were recorded (MS milliseconds at most).
e2e_wait_requests() {   # path n ms
    local i
    for i in $(seq 1 $(($3 / 100))); do
        [ "$(e2e_requests "$1" | grep -c .)" -ge "$2" ] && return 0
        sleep 0.1
    done
    return 1
}
# A member of the last recorded request for PATH, as JSON.
last_field_json() { e2e_requests "$1" | tail -n 1 | node -e '
    let s = ""; process.stdin.on("data", (d) => s += d).on("end", () => {
        if (s.trim()) console.log(JSON.stringify(JSON.parse(s)[process.argv[1]])); });' "$2"; }
# The page (or other child dialog) below HWND that shows control ID.
page_of() { probe parent "$(probe find "$1" "$2")"; }
