# Shared by the account and web-page scripts (after harness.sh and signin.sh).
# A control reading of the service (GET /__control/NAME), as it came.
e2e_control_get() { node -e '
    require("http").get(process.argv[1], (res) => { let s = ""; res.on("data", (d) => s += d);
        res.on("end", () => process.stdout.write(s)); });' "${KV_TEST_BASE}__control/$1"; }
# A member of the last recorded request for PATH, as JSON.
last_field_json() { e2e_requests "$1" | tail -n 1 | node -e '
    let s = ""; process.stdin.on("data", (d) => s += d).on("end", () => {
        if (s.trim()) console.log(JSON.stringify(JSON.parse(s)[process.argv[1]])); });' "$2"; }
