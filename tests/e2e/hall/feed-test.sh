#!/usr/bin/env bash
# The information hall as a user sees it in the real client: the first load,
# a search tab saved by an earlier run restored and polled with its own
# filter, new orders at the top in the highlight colour, the order card
# opened from the feed and a grab.
. "$KV_SOURCE_DIR/tests/e2e/lib/harness.sh"
. "$KV_SOURCE_DIR/tests/e2e/shell/signin.sh"
e2e_begin

data_of() { e2e_requests "$1" | node -e '
    let s = ""; process.stdin.on("data", (d) => s += d).on("end", () => {
        for (const l of s.split("\n")) if (l.trim()) console.log(JSON.stringify(JSON.parse(l).data)); });'; }

e2e_prog hall
e2e_ini DevMode UpdataInterval 1
# A search saved for tab 2 by an earlier run (the demo user's section).
e2e_ini 10001 InfoHallSendAddr1 370000
e2e_ini 10001 InfoHallReceiveAddr1 "#120000#270100"
sign_in; check_rc "hall: signed in" $?

e2e_wait_request /order/search 20000; check_rc "hall: the feed asks for orders" $?
sleep 1.5
searches=$(data_of /order/search)
check "hall: the first page of the main feed" "1" \
    "$(grep -c '"before_order_id":0,"from_no":120000,"need_after":0,"to_no":"0"' <<<"$searches")"
check "hall: the restored search tab asks for its own filter" "1" \
    "$(grep -c '"before_order_id":0,"from_no":370000,"need_after":0,"to_no":"120000,270100"' <<<"$searches")"
check "hall: nothing else is searched" "" \
    "$(grep -v -e '"from_no":120000,' -e '"from_no":370000,' <<<"$searches")"
check "hall: the loading pop-up was hidden again" "0" "$(probe count ids=1103)"

# New orders: at the top, in the highlight colour, for seven seconds.
e2e_snap hall-before "$main" >/dev/null
check "hall: no row is highlighted before new orders" "0" "$(e2e_count_colour "$E2E_SHOTS/hall-before.png" f4ffcf)"
newest=$(node -e '
    const r = require("http").request(process.argv[1], { method: "POST" }, (res) => {
        let s = ""; res.on("data", (d) => s += d).on("end", () => console.log(JSON.parse(s).newest)); });
    r.end(process.argv[2]);' "${KV_TEST_BASE}__control/hall/orders" '{"count":3,"from_no":120000,"order_status":1}')
check_match "hall: three new rows are highlighted" "^[0-9]{4,}$" "$(e2e_wait_colour hall-main f4ffcf 1000 "$main")"
# Where the highlighted rows begin in the window (the first row of the feed).
read -r band_x band_y _ band_h < <(e2e_colour_box "$E2E_SHOTS/hall-main.png" f4ffcf)
check_match "hall: the highlight is three rows of 35 pixels" "^10[3-5]$" "$band_h"
poll=$(data_of /order/search | grep '"from_no":120000,' | grep '"need_after":1' | tail -n 1)
check_match "hall: polls ask for orders newer than the newest held" '"before_order_id":[1-9][0-9]*' "$poll"
status=$(data_of /order/truckorders/status | tail -n 1)
check_match "hall: the state poll lists the open orders" '"order_ids":"([0-9]+,)+"' "$status"
sleep 8
e2e_snap hall-after "$main" >/dev/null
check "hall: the highlight ends" "0" "$(e2e_count_colour "$E2E_SHOTS/hall-after.png" f4ffcf)"

# The card of the newest order: a double click on the first row of the feed.
read -r mx my mw mh < <(probe rect "$main")
xdotool mousemove $((mx + band_x + 60)) $((my + band_y + 17)) click --repeat 2 --delay 80 1
card=$(e2e_window 15000 ids=1060,1007); check_rc "card: a double click opens the order card" $?
e2e_wait_request /social/firms 10000; check_rc "card: the publisher's firm is asked for" $?
e2e_snap hall-card "$card" >/dev/null
probe click "$card" 1007
box=$(e2e_box 10000 "抢单成功！"); check_rc "card: the grab succeeds" $?
check "card: the grab names the newest order" "{\"CommonStr\":$newest}" "$(data_of /order/bids/bid | tail -n 1)"
e2e_answer "$box" 1
probe gone 5000 "$box"; check_rc "card: the box goes with its OK button" $?
check "card: the grab button is off after the grab" "0" "$(probe enabled "$card" 1007)"
probe click "$card" 2025
probe gone 5000 "$card"; check_rc "card: its close button closes it" $?

e2e_end
