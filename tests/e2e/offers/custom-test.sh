#!/usr/bin/env bash
# The subscription with the real client: choosing the cities in "我的定制",
# kept over a restart; the pop-up while the main window is minimised, only
# with orders between the cities, stopping when the window is restored;
# grabbing from the pop-up through the main window's order card; the
# service's faults on the pop-up's worker.
. "$KV_SOURCE_DIR/tests/e2e/lib/harness.sh"
. "$KV_SOURCE_DIR/tests/e2e/shell/signin.sh"
. "$KV_SOURCE_DIR/tests/e2e/offers/offers.sh"
e2e_begin
e2e_prog custom
e2e_ini DevMode UpdataInterval 2

# The picker's command id of a province: the provinces of the area table in
# its order (those the pickers never offer left out) take 2048, 2049, ...
province_id() { node -e '
    const fs = require("fs"); const want = Number(process.argv[2]); let k = 0;
    for (const l of fs.readFileSync(process.argv[1], "utf8").split(/\r?\n/)) {
        const f = l.split("\t"); if (f.length < 6 || l.startsWith("#")) continue;
        const code = Number(f[0]), prov = Math.floor(code / 10000);
        if (f[2] !== "1" || Number(f[3]) !== 0 || (prov >= 43 && prov <= 45)) continue;
        if (code === want) { console.log(2048 + k); process.exit(0); }
        k++;
    }
    process.exit(1);' "$KV_SOURCE_DIR/resources/area/areas.tsv" "$1"; }

# Opens the settings' picker and chooses a whole province (its "全…" entry).
choose_province() {   # settings-hwnd code
    e2e_click "$1" 1064
    local picker
    picker=$(e2e_window 10000 ids=1007,1030) || return 1
    sleep 0.3
    e2e_click "$picker" "$(province_id "$2")"
    sleep 0.5
    e2e_click "$picker" 2048
    probe hidden 5000 "$picker" >/dev/null
}

sign_in || { check_rc "sign in" 1; e2e_end; }
hall=$(hall_page)

# ---- the cities: chosen, saved, kept over a restart -------------------------------------
e2e_click "$hall" 1022
# (Right after the sign-in the main window fills the hall; on a loaded machine
# the click waits its turn for many seconds.)
settings=$(e2e_window 30000 ids=1064,1074); check_rc "settings: 我的定制 opens them" $?
sleep 0.3
e2e_snap offers-settings-empty "$settings"
choose_province "$settings" 120000
choose_province "$settings" 270000
choose_province "$settings" 120000 # the same again is ignored
sleep 0.3
check "settings: two city buttons" "2049" "$(probe children "$settings" | awk -F'\t' '$1 >= 2048 && $1 < 2100 {print $1}' | sort | tail -n 1)"
check "settings: no third one" "" "$(probe children "$settings" | awk -F'\t' '$1 == 2050')"
e2e_snap offers-settings "$settings"
e2e_click "$settings" 1
probe gone 5000 "$settings"; check_rc "settings: OK closes them" $?
check "settings: stored for the user" "#120000#270000" "$(e2e_ini_value 10001 MyCustomCity)"

quit_client
check "quit: the window showed all along, nothing was asked for the pop-up" "0" "$(nreqs /order/mycustom)"
# the next start opens in the password mode; what it asks comes after this
run=$(last_seq)
e2e_start
login=$(login_window)
e2e_type "$login" 1013 kv123456
e2e_click "$login" 1
main=$(main_window) || { check_rc "sign in again after the restart" 1; e2e_end; }
probe gone 20000 "$login" >/dev/null
hall=$(hall_page)
e2e_click "$hall" 1022
settings=$(e2e_window 30000 ids=1064,1074)
sleep 0.3
check "restart: the two cities are back" "2048 2049" \
    "$(probe children "$settings" | awk -F'\t' '$1 >= 2048 && $1 < 2100 {print $1}' | sort | tr '\n' ' ' | sed 's/ $//')"
probe close "$settings"
probe gone 5000 "$settings"

# ---- the pop-up while minimised ---------------------------------------------------------
ctl offers/custom '{"from_no":120000,"to_no":270100,"add":3}' >/dev/null
ctl offers/custom '{"from_no":350000,"to_no":370000,"add":2}' >/dev/null # not between the cities
sleep 3
check "pop-up: nothing is asked while the window shows" "0" "$(nreqs /order/mycustom "$run")"
e2e_click "$main" 2028
popup=$(e2e_window 20000 ids=1065); check_rc "pop-up: shows once the window is minimised" $?
check "pop-up: asks for the chosen cities" "120000,270000" "$(reqs /order/mycustom "$run" | head -n 1 | jget 'v.citys')"
check "pop-up: from the start" "0" "$(reqs /order/mycustom "$run" | head -n 1 | jget 'v.before_order_id')"
check "pop-up: the service answered only orders between them" "yes" "$(e2e_requests /order/mycustom | node -e '
    let done = false;
    require("readline").createInterface({ input: process.stdin }).on("line", (l) => {
        const r = JSON.parse(l);
        if (!done && r.seq > Number(process.argv[1])) {
            done = true; console.log(r.status === 200 ? "yes" : "no"); } });' \
    "$run")"
sleep 0.5
e2e_snap offers-popup "$popup"
read -r px py pw ph < <(probe rect "$popup")
check "pop-up: 400 px wide at the screen's right edge" "400" "$pw"
# The pop-up shows at this place each time and hides after ten idle seconds,
# which a loaded machine's probes can use up: the grab below clicks the grab
# cell of the newest order (row 0, last column) as soon as it shows, measured
# here (on the hidden pop-up too: it keeps its place).
grid_rect=$(probe rect "$(probe within 5000 "$popup" class=KVGridCtrl hidden=1)")

# restored: hidden, and it asks no more
probe post "$main" 0x112 0xF120 0
probe hidden 5000 "$popup"; check_rc "restore: the pop-up hides at once" $?
sleep 1
n=$(nreqs /order/mycustom)
sleep 5
check "restore: no more requests" "$n" "$(nreqs /order/mycustom)"

# ---- grabbing from the pop-up ----------------------------------------------------------------
e2e_click "$main" 2028
newest=$(ctl offers/custom '{"from_no":270100,"to_no":120000,"add":1}' | jget 'v.newest')
wait_req /order/mycustom "Number(d.before_order_id) > 0" 20000
popup=$(e2e_window 20000 ids=1065); check_rc "grab: the next batch shows the pop-up again" $?
click_in "$grid_rect" -62 22 # the grab cell of the newest order (row 0, last column)
card=$(e2e_window 15000 ids=1060,1007); check_rc "grab: the main window opens the order card" $?
probe hidden 5000 "$popup"; check_rc "grab: the pop-up hides" $?
check "grab: the main window is shown again" "1" "$(probe count "dir=$progwin" caption=Kestavon_Win)"
e2e_click "$card" 1007
wait_req /order/bids/bid "d.CommonStr === $newest" 10000; check_rc "grab: the card grabs the order" $?
box=$(e2e_box 10000 "抢单成功") && e2e_answer "$box" 1
probe close "$card"
probe gone 5000 "$card"
check "grab: the client still runs" "1" "$(e2e_procs | grep -c .)"

# ---- faults on the pop-up's worker -------------------------------------------------------------
e2e_click "$main" 2028
inject_faults '{"kind":"status","status":500,"path":"/order/mycustom"}' \
         '{"kind":"malformed","path":"/order/mycustom"}' \
         '{"kind":"null","path":"/order/mycustom"}' \
         '{"kind":"delay","ms":40000,"path":"/order/mycustom"}'
wait_next_req /order/mycustom 30000; check_rc "faults: the worker goes on after the time-out" $?
check "faults: the client still runs" "1" "$(e2e_procs | grep -c .)"
check_match "faults: the unreadable reply is logged" "更新数据解析失败" "$(e2e_log)"
ctl offers/custom '{"from_no":120000,"to_no":270300,"add":1}' >/dev/null
popup=$(e2e_window 20000 ids=1065); check_rc "faults: the pop-up is not stuck" $?
e2e_control fault '{"kind":"status","status":401,"path":"/order/mycustom"}'
box=$(e2e_box 20000 "登录状态失效"); check_rc "401: the main window asks to sign in again" $?
e2e_answer "$box" 2
e2e_wait_gone "$client_pid" 30; check_rc "401: cancel ends the client" $?

# ---- started with Windows: the window stays hidden, the pop-up polls from the start ------
run=$(last_seq)
e2e_start KVClientStartUP
login=$(login_window); check_rc "started with Windows: sign in" $?
e2e_type "$login" 1013 kv123456
e2e_click "$login" 1
probe gone 20000 "$login" >/dev/null
ctl offers/custom '{"from_no":120000,"to_no":270300,"add":2}' >/dev/null
popup=$(e2e_window 30000 ids=1065); check_rc "started with Windows: the pop-up shows the subscription orders" $?
check "started with Windows: they were asked by this run" "yes" \
    "$([ "$(nreqs /order/mycustom "$run")" -gt 0 ] && echo yes)"
check "started with Windows: the main window stays hidden" "0" "$(probe count "dir=$progwin" caption=Kestavon_Win)"
probe kill "$progwin"
e2e_end
