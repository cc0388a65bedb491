#!/usr/bin/env bash
# Publishing as a user does it in the real client: "我要下单" on the
# information hall opens the publish frame; a truck order, a cargo order and a
# special offer are filled in with the mouse and the keyboard and published;
# the bodies the service decrypted are checked against what was typed; a
# check refuses and sends nothing; the Vcoin question is answered no, then
# yes; the truck order is then the newest row of the hall's feed; a cargo
# order whose answer is cut after its status is published once.
. "$KV_SOURCE_DIR/tests/e2e/lib/harness.sh"
. "$KV_SOURCE_DIR/tests/e2e/shell/signin.sh"
e2e_begin

# The data of every POST of PATH exactly, one JSON line each (the hall polls
# GET /specialoffer meanwhile).
data_of() { e2e_requests "$1" | node -e '
    let s = ""; process.stdin.on("data", (d) => s += d).on("end", () => {
        for (const l of s.split("\n")) if (l.trim()) { const r = JSON.parse(l);
            if (r.method === "POST" && r.path === process.argv[1]) console.log(JSON.stringify(r.data)); } });' "$1"; }
# A member of a JSON line: json_get LINE KEY
json_get() { node -e 'const v = JSON.parse(process.argv[1])[process.argv[2]];
    console.log(typeof v === "object" ? JSON.stringify(v) : v);' "$1" "$2"; }
# The area picker's button ids for a path of names (2048 onwards, in the
# order of the area table; a whole-region entry "全…" comes first from the
# city level on).
area_ids() { node -e '
    const rows = require("fs").readFileSync(process.argv[1], "utf8").split(/\r?\n/)
        .filter((l) => l && !l.startsWith("#")).map((l) => l.split("\t"))
        .map(([code, name, type, parent]) => ({ code: +code, name, type: +type, parent: +parent }));
    let parent = { code: 0, type: 0 };
    const ids = [];
    for (const name of process.argv.slice(2)) {
        const kids = rows.filter((a) => a.parent === parent.code && !(parent.code === 0 && a.code >= 430000));
        const head = parent.type >= 2 ? 1 : 0;
        if (name.startsWith("全")) { ids.push(2048); continue; }
        const i = kids.findIndex((a) => a.name === name);
        if (i < 0) { console.error("no area " + name); process.exit(1); }
        ids.push(2048 + head + i);
        parent = kids[i];
    }
    console.log(ids.join(" "));' "$KV_SOURCE_DIR/resources/area/areas.tsv" "$@"; }

# The publish frame from the hall's button; $frame, and $form the shown form.
open_frame() {
    e2e_click "$hall" 1026
    frame=$(e2e_window 10000 ids=1096,1097,1099) || return 1
    show_form
}
show_form() {
    form=$(page_of "$frame" 1081)
}
# The area picker of the form's button ID, then the names level by level.
pick_area() {   # id name...
    e2e_click "$form" "$1"
    local picker id
    picker=$(e2e_window 5000 ids=1030) || return 1
    for id in $(area_ids "${@:2}"); do
        e2e_click "$picker" "$id"
        sleep 0.3
    done
    probe hidden 5000 "$picker"
}
# A drop list's entry by the first character of its text.
choose_by_key() {   # id key
    probe focus "$form" "$1"
    e2e_key "$2"
    sleep 0.3
}
# Clicks the form's submit button, keeping out of the double-click time.
submit() { sleep 0.6; e2e_click "$form" 1081; }

e2e_prog publish
e2e_ini DevMode UpdataInterval 1
export KV_MAP_HOST_BASE="$KV_TEST_BASE" # the map service's input tips
sign_in; check_rc "publish: signed in" $?
hall=$(page_of "$main" 1026)
check_match "publish: the hall shows 我要下单" "^0x" "$hall"

# ---- a check refuses and sends nothing ----------------------------------------------
open_frame; check_rc "frame: 我要下单 opens it" $?
check "frame: the truck order is the first form" "1" "$(probe visible "$form" 1135)"
submit
box=$(e2e_box 10000 "请选择发货地"); check_rc "checks: no departure is refused" $?
e2e_answer "$box" 1
probe gone 5000 "$box"

# ---- a truck order for outside trucks ------------------------------------------------
pick_area 1112 北京 朝阳区; check_rc "truck: the departure chosen" $?
pick_area 1095 广东 广州 全广州; check_rc "truck: the destination chosen" $?
choose_by_key 1077 9
check "truck: the length by its first key" "9.6米" "$(probe text "$form" 1077)"
e2e_wait_request /order/truckorders/match 10000; check_rc "truck: the vehicle match is asked" $?
e2e_type "$form" 1026 10
e2e_type "$form" 1049 13912345678
check "truck: the message carries the phrases" "用车1辆 普货10吨" "$(probe text "$form" 1027)"
# New rows arrive highlighted for a few seconds, while the box and the frame
# still stand in front of the hall: the feed's next poll waits at the service
# until the frame has gone, then brings the order under the test's eyes.
e2e_control fault '{"kind":"delay","ms":60000,"path":"/order/search"}' >/dev/null
submit
box=$(e2e_box 10000 "下单成功"); check_rc "truck: published" $?
e2e_answer "$box" 1
probe gone 5000 "$frame"; check_rc "truck: the frame closes" $?

# ---- the truck order is the newest row of the hall's feed --------------------------------
# The first of the highlighted rows is the order just published.
e2e_control release '{"path":"/order/search"}' >/dev/null
check_match "feed: the published order arrives highlighted" "^[0-9]{4,}$" \
    "$(e2e_wait_colour publish-hall f4ffcf 1000 "$main")"

truck=$(data_of /order/truckorders | tail -n 1)
check "truck: departure code" "120300" "$(json_get "$truck" from_no)"
check "truck: destination code" "270100" "$(json_get "$truck" to_no)"
check "truck: length" "9.6米" "$(json_get "$truck" truck_length)"
check "truck: type" "车型不限" "$(json_get "$truck" truck_type)"
check "truck: phone" "13912345678" "$(json_get "$truck" tel)"
check "truck: message" "用车1辆 普货10吨" "$(json_get "$truck" msg)"
check "truck: outside trucks" "1 false 0" \
    "$(json_get "$truck" broadcast_type) $(json_get "$truck" is_official) $(json_get "$truck" for_user_id)"
check "truck: a long route" "3" "$(json_get "$truck" order_type)"
check_match "truck: the loading time" "^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$" \
    "$(json_get "$truck" order_time)"
check "truck: the phone is kept for the next order" "13912345678" "$(e2e_ini_value 10001 OrderPhone)"

# ---- the highlighted row opens the published order ---------------------------------------
read -r band_x band_y _ < <(e2e_colour_box "$E2E_SHOTS/publish-hall.png" f4ffcf)
read -r mx my mw mh < <(probe rect "$main")
xdotool mousemove $((mx + band_x + 60)) $((my + band_y + 17)) click --repeat 2 --delay 80 1
card=$(e2e_window 15000 ids=1060,1007); check_rc "feed: the first row opens its card" $?
check "feed: the card shows the published message" "用车1辆 普货10吨" "$(probe text "$card" 1071)"
check "feed: and its route" "北京朝阳区" "$(probe text "$card" 1069)"
probe click "$card" 2025
probe gone 5000 "$card"

# ---- a cargo order ------------------------------------------------------------------------
# 全广州 to 北京海淀区, the amount given, submitted.
submit_cargo() {   # amount
    open_frame
    e2e_click "$frame" 1097
    show_form
    pick_area 1112 广东 广州 全广州
    pick_area 1095 北京 海淀区
    e2e_type "$form" 1026 "$1"
    submit
}
submit_cargo 35
box=$(e2e_box 10000 "下单成功"); check_rc "cargo: published" $?
e2e_answer "$box" 1
probe gone 5000 "$frame"
cargo=$(data_of /order/cargoorders | tail -n 1)
check "cargo: the route" "270100 120600 广州 海淀区" \
    "$(json_get "$cargo" from_no) $(json_get "$cargo" to_no) $(json_get "$cargo" from_name) $(json_get "$cargo" to_name)"
check "cargo: 35 tons" "1 35" "$(json_get "$cargo" cargo_type) $(json_get "$cargo" cargo_amount)"
check "cargo: message" "普货35吨" "$(json_get "$cargo" msg)"

# ---- a special offer and the Vcoin question -----------------------------------------
e2e_control publish '{"vcoin":4}'
open_frame
e2e_click "$frame" 1099
show_form
pick_area 1112 北京 朝阳区
pick_area 1095 广东 广州 全广州
e2e_type "$form" 1030 180
submit
box=$(e2e_box 10000 "还差6个"); check_rc "offer: the service asks for more Vcoin" $?
e2e_answer "$box" 2
probe gone 5000 "$box"
sleep 0.5
check "offer: no sends nothing more" "1" "$(data_of /specialoffer | grep -c .)"
check "offer: the frame stays" "1" "$(probe visible "$form" 1081)"
submit
box=$(e2e_box 10000 "还差6个")
e2e_answer "$box" 1
box=$(e2e_box 10000 "特价求货信息发布成功"); check_rc "offer: yes publishes it" $?
e2e_answer "$box" 1
probe gone 5000 "$frame"; check_rc "offer: the frame closes" $?
offers=$(data_of /specialoffer)
check "offer: three requests" "3" "$(grep -c . <<<"$offers")"
check "offer: only the accepted re-send carries the amount" "undefined 6" \
    "$(json_get "$(sed -n 2p <<<"$offers")" need_vcoin_count) $(json_get "$(sed -n 3p <<<"$offers")" need_vcoin_count)"
last=$(sed -n 3p <<<"$offers")
check "offer: the price, hours, reward" "180 2 10" \
    "$(json_get "$last" price) $(json_get "$last" avaliable_hours) $(json_get "$last" total_vcoin_count)"

# ---- a cargo order whose answer is cut ------------------------------------------------
# The service takes it and the link drops half-way through its answer: the
# order's reply is not read, so its 200 says it is published; one request
# for the press.
n_cargo=$(data_of /order/cargoorders | grep -c .)
e2e_control fault '{"kind":"truncate","count":2,"path":"/order/cargoorders"}'
submit_cargo 36
box=$(e2e_box 10000 "下单成功"); check_rc "cut cargo: published" $?
e2e_answer "$box" 1
probe gone 5000 "$frame"; check_rc "cut cargo: the frame closes" $?
check "cut cargo: one request for one press" "$((n_cargo + 1))" "$(data_of /order/cargoorders | grep -c .)"
check_match "cut cargo: the service has it" '"cargo_amount":36' "$(data_of /order/cargoorders | tail -n 1)"

e2e_end
