#!/usr/bin/env bash
# The special offers with the real client: the special-offer tab fills and
# updates, a bid from the order card, the notice of an order pushed on one of
# the user's offers (one per order, accept and reject), the notices about the
# user's offers, and the service's faults on the special-offer worker.
. "$KV_SOURCE_DIR/tests/e2e/lib/harness.sh"
. "$KV_SOURCE_DIR/tests/e2e/shell/signin.sh"
. "$KV_SOURCE_DIR/tests/e2e/offers/offers.sh"
e2e_begin
e2e_prog offers
e2e_ini DevMode UpdataInterval 2
ctl offers/add '{"add":3,"from_no":120000}' >/dev/null
sign_in || { check_rc "sign in" 1; e2e_end; }

# ---- the special-offer tab fills ---------------------------------------------------
hall=$(hall_page); check_rc "hall: the page is there" $?
feedgrid=$(probe within 10000 "$main" ids=1028)
e2e_click "$hall" 1109
offers=""
kv_poll 20000 'offers=$(probe within 1000 "$main" ids=1028) && [ "$offers" != "$feedgrid" ]'
check_match "tab: the special-offer grid shows" "^0x" "$offers"
grid=$(probe within 5000 "$offers" class=KVGridCtrl)
wait_req /specialoffer 'd.before_offer_id === 0 && d.need_after === 1 && d.from_no === 120000 && String(d.to_no) === "0"' 20000
check_rc "feed: the first load asks for the newest offers of Beijing" $?
newest=$(ctl offers/state '' GET | jget 'v.newestOfferId')
wait_req /specialoffer "d.before_offer_id === $newest && d.need_after === 1" 10000
check_rc "feed: the next poll asks for offers above the newest held" $?
check "feed: the push and notice polls run with it" "yes" \
    "$([ "$(nreqs /specialoffer/pushmsg)" -ge 1 ] && [ "$(nreqs /specialoffer/addordel)" -ge 1 ] && echo yes)"

# ---- it updates ---------------------------------------------------------------------
added=$(ctl offers/add '{"add":2,"from_no":120000,"fields":{"offer_type":2,"cargo_type":1,"cargo_amount":21,"price":180}}')
latest=$(jget 'v.newest' <<<"$added")
wait_req /specialoffer "d.before_offer_id === $latest" 15000
check_rc "update: the new offers are taken in (asked above the newest)" $?
sleep 0.5
e2e_snap offers-feed "$main"

# ---- a bid from the order card --------------------------------------------------------
# the newest offer is row 1; the order cell is the last column (a scroll bar may take the edge)
click_at "$grid" -57 $((32 + 17))
card=$(e2e_window 10000 ids=1060,1007,1065); check_rc "card: a click on the order cell opens the card" $?
wait_req /specialoffer/bid "d.CommonStr === $latest" 10000
check_rc "card: it bids on the offer at once" $?
check "card: the publisher label of an offer" "求货方" "$(probe text "$card" 1065)"
check "card: the offer's route names are not shown" "0" "$(probe visible "$card" 1069)"
sleep 1
e2e_snap offers-card "$card"
probe close "$card"
probe gone 10000 "$card"; check_rc "card: closes" $?

# ---- a pushed order: one notice, accepted --------------------------------------------
order=$(ctl offers/push '{"repeat":3}' | jget 'v.order_id')
notice=$(e2e_window 15000 "text=下单时间:" ids=1,2); check_rc "push: the notice shows" $?
# Every repeat served, then one poll more: the worker has handed the last
# repeat on before it asks again (a count of polls can take in a poll that
# was already on its way before the push was queued).
pending() { ctl offers/state '' GET | jget 'Object.values(v.pendingPushes).reduce((a, b) => a + b, 0)'; }
kv_poll 40000 '[ "$(pending)" = 0 ]'
check "push: the service served every repeat" "0" "$(pending)"
wait_next_req /specialoffer/pushmsg 15000
sleep 0.5
check "push: the same order pushed again while it is open shows no second notice" "1" \
    "$(probe count "dir=$progwin" "text=下单时间:")"
e2e_snap offers-notice "$notice"
e2e_click "$notice" 1
wait_req /order/truckorders/bids "d.CommonStr === $order" 10000; check_rc "accept: sent with the order id" $?
box=$(e2e_box 10000 "操作成功!"); check_rc "accept: the result is shown" $?
e2e_answer "$box" 1
probe gone 5000 "$notice"; check_rc "accept: the notice is closed" $?
check "accept: the service took the answer" "accepted" \
    "$(ctl offers/state '' GET | jget "v.pushed.find((p) => p.order_id === $order).answer")"

# ---- rejected -------------------------------------------------------------------------
order=$(ctl offers/push '{}' | jget 'v.order_id')
notice=$(e2e_window 15000 "text=下单时间:" ids=1,2); check_rc "reject: the notice shows" $?
e2e_click "$notice" 2
wait_req /order/truckorders/rejectorder "d.CommonStr === $order" 10000; check_rc "reject: sent with the order id" $?
box=$(e2e_box 10000 "操作成功!") && e2e_answer "$box" 1
probe gone 5000 "$notice"; check_rc "reject: the notice is closed" $?
check "reject: no second accept went out" "1" "$(nreqs /order/truckorders/bids)"

# ---- a notice about the user's offers --------------------------------------------------
ctl offers/notice '{"title":"您的特惠信息已下架"}' >/dev/null
box=$(e2e_box 15000 "您的特惠信息已下架"); check_rc "notice: the box shows its title" $?
e2e_snap offers-offer-notice "$box"
e2e_answer "$box" 1

# ---- faults on the special-offer worker ---------------------------------------------------
inject_faults '{"kind":"status","status":500,"path":"/specialoffer","count":3}' \
         '{"kind":"malformed","path":"/specialoffer","count":3}' \
         '{"kind":"reset","path":"/specialoffer","count":3}' \
         '{"kind":"delay","ms":40000,"path":"/specialoffer/pushmsg"}'
wait_next_req /specialoffer/pushmsg 30000; check_rc "faults: the worker goes on after the time-out" $?
check "faults: the client still runs" "1" "$(e2e_procs | grep -c .)"
check_match "faults: the failures are logged" "信息大厅获取数据失败 错误码500" "$(e2e_log)"
check_match "faults: the unreadable replies are logged" "更新数据解析失败" "$(e2e_log)"
latest=$(ctl offers/add '{"add":1,"from_no":120000}' | jget 'v.newest')
wait_req /specialoffer "d.before_offer_id === $latest" 20000; check_rc "faults: the feed goes on" $?
order=$(ctl offers/push '{}' | jget 'v.order_id')
notice=$(e2e_window 20000 "text=下单时间:" ids=1,2); check_rc "faults: a push still shows its notice" $?
e2e_click "$notice" 1
box=$(e2e_box 10000 "操作成功!") && e2e_answer "$box" 1

# ---- an answer refused, then the session ends on the feed ----------------------------
e2e_control fault '{"kind":"status","status":400,"path":"/order/truckorders/bids"}'
ctl offers/push '{}' >/dev/null
notice=$(e2e_window 20000 "text=下单时间:" ids=1,2)
e2e_click "$notice" 1
box=$(e2e_box 10000 "操作失败。(错误码400)"); check_rc "refused: the code is shown" $?
e2e_answer "$box" 1
e2e_control fault '{"kind":"status","status":401,"path":"/specialoffer","count":3}'
box=$(e2e_box 20000 "登录状态失效"); check_rc "401: the main window asks to sign in again" $?
e2e_answer "$box" 2
e2e_wait_gone "$client_pid" 30; check_rc "401: cancel ends the client" $?
e2e_end
