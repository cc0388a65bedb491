#!/usr/bin/env bash
# The line directory (module 3) and cargo insurance (module 6) in the real
# client: searches with their filters, text and paging, a line's details with
# its pictures, the balance, a quote, a purchase paid from the wallet, the
# policy as a picture and the policy list. E2E_SHOTS set: screenshots too.
. "$KV_SOURCE_DIR/tests/e2e/lib/harness.sh"
. "$KV_SOURCE_DIR/tests/e2e/shell/signin.sh"
e2e_begin

# The data of the requests recorded for PATH, one JSON per line.
datas() { e2e_requests "$1" | node -e '
    require("readline").createInterface({ input: process.stdin }).on("line", (l) => console.log(JSON.stringify(JSON.parse(l).data)));'; }
field() { node -e 'let v = JSON.parse(process.argv[1]); for (const k of process.argv[2].split(".")) v = v == null ? v : v[k];
    console.log(v === undefined ? "-" : typeof v === "object" ? JSON.stringify(v) : v);' "$1" "$2"; }
count_requests() { e2e_requests "$1" | grep -c .; }
ctl() { e2e_control "$@" >/dev/null; }
find_ctl() { probe find "$main" "$1"; }
text_of() { probe caption "$(find_ctl "$1")"; }
shot() { [ -n "${E2E_SHOTS_WANTED:-}" ] && e2e_snap "$@"; return 0; }
fault() { ctl fault "$1"; }

ctl lines '{"count":40,"from_no":120000,"to_no":120000}'
e2e_prog services
sign_in; check_rc "signed in" $?

# ---- the line directory ----------------------------------------------------------
e2e_click "$main" 1804
e2e_wait_requests /social/firms/search 1 20000; check_rc "lines: the first search when the page is sized" $?
sleep 1
first=$(datas /social/firms/search | head -n 1)
check "lines: page 1" "1" "$(field "$first" page)"
check "lines: from 北京" "120000" "$(field "$first" Data.from_no)"
check "lines: to 北京" "120000" "$(field "$first" Data.to_no)"
check "lines: no search text" "-" "$(field "$first" Data.firm_name)"
size=$(field "$first" pagesize)
check_match "lines: as many lines as cards fit" "^[1-9][0-9]*$" "$size"
pages=$(((40 + size - 1) / size))
check "lines: the page label" "1/$pages" "$(text_of 1102)"
page=$(page_of "$main" 1107)
cards() { probe children "$page" | awk -F'\t' '$2 == "#32770" && $3 == 1 { split($5, r, " "); if (r[3] == 252 && r[4] == 143) n++ } END { print n + 0 }'; }
check "lines: one card per line of the page" "$size" "$(cards)"
check "lines: 首页 disabled on page 1" "0" "$(probe enabled "$(find_ctl 1023)")"
shot services-1-line-directory "$main"

e2e_click "$(find_ctl 1025)"
e2e_wait_requests /social/firms/search 2 10000
sleep 0.5
check "lines: 下一页 asks for page 2" "2" "$(field "$(datas /social/firms/search | tail -n 1)" page)"
check "lines: the label follows" "2/$pages" "$(text_of 1102)"
# the wheel, over the cards: one page a notch
read -r cx cy < <(probe center "$(find_ctl 1102)")
e2e_move $((cx - 300)) $((cy - 100)) && xdotool click 5
e2e_wait_requests /social/firms/search 3 10000
sleep 0.5
if [ "$pages" -ge 3 ]; then
    check "lines: the wheel turns a page" "3" "$(field "$(datas /social/firms/search | tail -n 1)" page)"
fi

# the search text, typed, sent with Return
n=$(count_requests /social/firms/search)
edit=$(find_ctl 1107)
e2e_click "$edit"
sleep 0.3
check "lines: a click clears the hint" "" "$(probe caption "$edit")"
xdotool type --delay 30 "13"
e2e_key Return
e2e_wait_requests /social/firms/search $((n + 1)) 10000 || true
sleep 0.5
last=$(datas /social/firms/search | tail -n 1)
check "lines: the typed text is sent" "13" "$(field "$last" Data.firm_name)"
check "lines: and starts at page 1" "1" "$(field "$last" page)"
e2e_click "$(find_ctl 1096)"
sleep 1
check "lines: the same text again sends nothing" "$((n + 1))" "$(count_requests /social/firms/search)"

# an area chosen: the picker's answer, as the picker posts it
probe post "$page" 2053 1 110000
e2e_wait_requests /social/firms/search $((n + 2)) 10000
sleep 0.5
last=$(datas /social/firms/search | tail -n 1)
check "lines: the departure filter" "110000" "$(field "$last" Data.from_no)"
check "lines: a new area clears the text" "-" "$(field "$last" Data.firm_name)"
check "lines: the area is remembered" "110000" "$(e2e_ini_value 10001 ltlSendCity)"
check "lines: nothing matches: the label" "0/0" "$(text_of 1102)"
box=$(e2e_box 10000 "没有符合条件的专线信息"); check_rc "lines: an empty result says so" $?
e2e_answer "$box" 1
probe gone 5000 "$box" >/dev/null
probe post "$page" 2053 1 120000
e2e_wait_requests /social/firms/search $((n + 3)) 10000
sleep 1

# a card opens the line's details, with the operator's two pictures
fault "{\"kind\":\"malformed\",\"path\":\"/social/firms\",\"body\":\"{\\\"certimg1\\\":\\\"${KV_TEST_BASE}cert/20001_1.png\\\",\\\"certimg2\\\":\\\"${KV_TEST_BASE}cert/20001_2.png\\\"}\"}"
read -r x y w h < <(probe children "$page" | awk -F'\t' '$2 == "#32770" && $3 == 1 { split($5, r, " "); if (r[3] == 252 && r[4] == 143) { print r[1], r[2], r[3], r[4]; exit } }')
photos() { ls "$prog/PhotoTmp" 2>/dev/null | grep -c '0[12]\.jpg$'; }
# my information's two pictures, named alike, come after the sign-in and live with their page
kv_poll 20000 '[ "$(photos)" -ge 2 ]'
kept=$(photos)
e2e_move $((x + 120)) $((y + 60)) && xdotool click 1
details=$(e2e_window 20000 ids=1065,1073); check_rc "lines: a card opens the details" $?
kv_poll 20000 'probe find "$details" 1360 >/dev/null && probe find "$details" 1359 >/dev/null'
check "lines: both certificate pictures shown" "1 1" "$(probe enabled "$(probe find "$details" 1359)") $(probe enabled "$(probe find "$details" 1360)")"
check "lines: the firm was asked for by the line's id" "20001" "$(field "$(datas /social/firms | tail -n 1)" CommonInt)"
check "lines: the pictures lie in PhotoTmp" "$((kept + 2))" "$(photos)"
sleep 0.5
shot services-2-line-details "$details"
e2e_click "$details" 2025
probe gone 5000 "$details" >/dev/null
sleep 0.5
check "lines: the pictures go with the details" "$kept" "$(photos)"

# ---- cargo insurance -------------------------------------------------------------------
ctl insurance '{"balance":1000}'
e2e_click "$main" 1807
e2e_wait_requests /insurance/remaining 1 20000; check_rc "insurance: the balance is asked for" $?
kv_poll 20000 '[ "$(text_of 1069)" = 1000 ]'
check "insurance: the balance line" "1000" "$(text_of 1069)"
e2e_wait_request /insurance_note.htm 20000; check_rc "insurance: the notes page is fetched" $?
check "insurance: from the client" "pc" "$(field "$(e2e_requests /insurance_note.htm | head -n 1)" query.from)"
e2e_window 20000 caption=Kestavon_Win contains=投保须知 >/dev/null; check_rc "insurance: the notes page is shown" $?
shot services-3-insurance-page "$main"
info=$(page_of "$main" 1007)
e2e_click "$(probe find "$info" 1008)" # 《保险条款》
terms=$(e2e_window 20000 size=600x800 contains=货物运输保险条款); check_rc "insurance: the terms open in a pop-up page" $?
sleep 0.5
shot services-3-insurance-terms "$terms"
e2e_click "$terms" 2025 # the close button hides it
probe hidden 5000 "$terms"; check_rc "insurance: closing hides the terms" $?
e2e_click "$(find_ctl 1007)" # 下一步
sleep 0.5
form=$(page_of "$main" 1112); check_rc "insurance: the purchase form is shown" $?
probe post "$form" 2053 1 120000
probe post "$form" 2053 2 370000
for id in 1161 1141; do
    probe post "$(probe find "$form" $id)" 0x14E 0 0            # CB_SETCURSEL 0
    probe post "$form" 0x111 $(((1 << 16) | id)) "$(probe find "$form" $id)" # CBN_SELCHANGE
done
e2e_wait_requests /insurance/rate/ 1 10000; check_rc "insurance: a quote for the choices" $?
quote=$(datas /insurance/rate/ | tail -n 1)
check "insurance: the quote's route and cover" "120000 370000 1 1" \
    "$(field "$quote" from_no) $(field "$quote" to_no) $(field "$quote" insurance_cargo_type) $(field "$quote" insurance_type)"
e2e_type "$form" 1145 "10"
sleep 0.5
check "insurance: the premium follows the amount" "30" "$(probe text "$form" 1150)"
e2e_type "$form" 1024 "A12345"
e2e_type "$form" 1029 "20"
e2e_type "$form" 1034 "YD900001"
shot services-4-purchase-form "$main"
e2e_click "$form" 1009
box=$(e2e_box 20000 "立即用余额支付保费30元"); check_rc "insurance: the payment is confirmed first" $?
e2e_answer "$box" 1
box=$(e2e_box 20000 "支付成功"); check_rc "insurance: paid" $?
e2e_answer "$box" 1
policy=$(e2e_window 20000 ids=1026,1027); check_rc "insurance: the paid policy is shown as a picture" $?
sleep 1
shot services-6-policy-picture "$policy"
check "insurance: the picture lies in PhotoTmp" "1" "$(ls "$prog/PhotoTmp" 2>/dev/null | grep -c '^InsuranceDetail_[0-9]*\.png$')"
e2e_click "$policy" 2025
probe gone 5000 "$policy" >/dev/null
sleep 1
check "insurance: the picture goes with its dialog" "0" "$(ls "$prog/PhotoTmp" 2>/dev/null | grep -c '^InsuranceDetail_')"
check "insurance: paid once from the wallet" "1" "$(count_requests /insurance/pay)"
e2e_wait_requests /insurance/ 3 20000; check_rc "insurance: the policy list is loaded after the payment" $?
sleep 0.5
check "insurance: the balance is refreshed" "970" "$(text_of 1069)"
shot services-5-policy-list "$main"

quit_client; check_rc "the client ends" $?
e2e_end
