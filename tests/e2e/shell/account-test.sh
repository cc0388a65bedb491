#!/usr/bin/env bash
# The account pages of the real client: the daily red packet after sign-in
# (once a day), the advertisement ticker and its pop-up page, the ID-card
# check's answers and refusals, and the my-information page.
. "$KV_SOURCE_DIR/tests/e2e/lib/harness.sh"
. "$KV_SOURCE_DIR/tests/e2e/shell/signin.sh"
. "$KV_SOURCE_DIR/tests/e2e/shell/pages.sh"
e2e_begin

# ---- the daily red packet ------------------------------------------------------
e2e_prog account
e2e_control redbag '{"reset":true,"name":"Vcoin","vcoin_count":88}'
# The packet's reply a little later than the sign-in: the activation has settled on the
# main window by then (the pop-ups close when another window is activated).
e2e_control fault '{"kind":"delay","ms":3000,"path":"/act/dailyredbag"}'
sign_in; check_rc "packet: signed in" $?
tips=$(e2e_window 30000 size=600x400); check_rc "packet: the notice comes after sign-in" $?
check "packet: the packet waits for the notice" 0 "$(probe count "dir=$progwin" size=600x564)"
read -r x y w h < <(probe rect "$tips")
e2e_move $((x + 60)) $((y + 360)) && xdotool click 1 # beside the open area
sleep 0.5
check "packet: a click beside the open area keeps the notice" 1 "$(probe visible "$tips")"
e2e_move $((x + 300)) $((y + 310)) && xdotool click 1
packet=$(e2e_window 10000 size=600x564); check_rc "packet: the open area shows the packet" $?
probe gone 5000 "$tips"; check_rc "packet: the notice has gone" $?
read -r x y w h < <(probe rect "$packet")
e2e_move $((x + 20)) $((y + 20)) && xdotool click 1
probe gone 5000 "$packet"; check_rc "packet: a click closes it" $?
check "packet: asked once" 1 "$(e2e_requests /act/dailyredbag | grep -c .)"
check "packet: the service credited it" 216 "$(e2e_control_get account | sed -E 's/.*"vcoin_count":([0-9]+).*/\1/')"

# The same day again (another program folder, the same account): asked, nothing shown.
probe kill "$progwin" >/dev/null
e2e_prog account2
sign_in; check_rc "packet: signed in again" $?
e2e_wait_requests /auth/hardwareinfo 2 30000; check_rc "packet: the background work ran again" $?
check "packet: asked again" 2 "$(e2e_requests /act/dailyredbag | grep -c .)"
check "packet: not shown again that day" 0 "$(probe count "dir=$progwin" size=600x400)"

# ---- the advertisement ticker ------------------------------------------------------
# The ticker makes its buttons on its timer once the list has come, and the
# timer waits while the main window finishes its start (a few tenths of a second
# here, more on a busy machine): wait for them.
bar=$(page_of "$main" 1375); check_rc "ticker: its buttons are there" $?
x1=$(probe rect "$bar" 1375 | cut -d' ' -f1)
sleep 0.6
x2=$(probe rect "$bar" 1375 | cut -d' ' -f1)
check "ticker: it moves to the left" 1 "$((${x2:-0} < ${x1:-0}))"
# An entry fully inside the bar; entries repeat the three advertisements in order.
# (polls: the row comes in from the right)
entry_in_view() {
    local id ex ey ew eh
    for id in $(seq 1375 1394); do
        read -r ex ey ew eh < <(probe rect "$bar" "$id") || continue
        if ((ex > bx + 40 && ex + ew + 10 < bx + bw)); then echo "$id"; return 0; fi
    done
    return 1
}
visible_entry() {
    local bx by bw bh
    read -r bx by bw bh < <(probe rect "$bar") || return 1
    kv_poll 10000 entry_in_view
}
ad_title=("物流Vantrel 新版上线" "货运险限时优惠" "每日Vcoin红包")
id=$(visible_entry); check_rc "ticker: an entry is in view" $?
n=$(((${id:-1375} - 1375) % 3))
e2e_click "$bar" "$id"
popup=$(e2e_window 20000 size=600x800 "contains=${ad_title[$n]}"); check_rc "ticker: a click opens the page" $?
e2e_wait_request "/ad/$((n + 1)).htm" 5000; check_rc "ticker: the page was fetched" $?
e2e_click "$popup" 2025 # the close button hides it
probe hidden 5000 "$popup"; check_rc "ticker: closing hides the pop-up" $?
sleep 1
id2=$(visible_entry); check_rc "ticker: an entry is in view again" $?
n2=$(((${id2:-1375} - 1375) % 3))
e2e_click "$bar" "$id2"
popup2=$(e2e_window 20000 size=600x800 "contains=${ad_title[$n2]}"); check_rc "ticker: the next entry's page" $?
check "ticker: one window serves every entry" "$popup" "$popup2"
e2e_click "$popup" 2025
probe hidden 5000 "$popup"; check_rc "ticker: closing hides the pop-up again" $?

# ---- the ID-card check -------------------------------------------------------------
e2e_click "$main" 1805
page=$(page_of "$main" 1046); check_rc "id: the page is shown" $?
# The name is set (no input method here for Chinese), the numbers are typed.
id_check() {   # name number contact
    probe settext "$page" 1046 "$1" >/dev/null
    e2e_type "$page" 1047 "$2"
    probe settext "$page" 1049 "" >/dev/null
    [ -n "$3" ] && e2e_type "$page" 1049 "$3"
    e2e_click "$page" 1048
}
e2e_control reset
id_check 张三丰 110101199003074518 13800138000
box=$(e2e_box 10000 "本次验证需要花费40Vcoin"); check_rc "id: the cost is asked" $?
check "id: the question names the person" "您要验证的信息如下  姓名：张三丰 身份证号：110101199003074518  本次验证需要花费40Vcoin" \
    "$(probe boxtext "$box" | tr '\n' ' ' | sed 's/ *$//')"
e2e_answer "$box" 1
result=$(e2e_window 15000 size=600x247); check_rc "id: passed: the result" $?
check "id: sent as typed" '{"contact":"13800138000","id_card_no":"110101199003074518","user_id":0,"user_name":"张三丰"}' \
    "$(last_data /tool/idcardverify)"
e2e_click "$result" 1
probe gone 5000 "$result"; check_rc "id: OK closes the result" $?
check "id: the form is emptied" "||" "$(probe text "$page" 1046)|$(probe text "$page" 1047)|$(probe text "$page" 1049)"
id_check 李秀英 110101199003074519 ""
box=$(e2e_box 10000 "本次验证需要花费40Vcoin")
e2e_answer "$box" 1
result=$(e2e_window 15000 size=600x247); check_rc "id: not passed: the result" $?
e2e_click "$result" 1
probe gone 5000 "$result"
# Refused before anything is sent.
n_before=$(e2e_requests /tool/idcardverify | grep -c .)
id_check 张三丰 110101199003074518 1380013800
box=$(e2e_box 10000 "请输入正确的手机号"); check_rc "id: a short phone number is refused" $?
e2e_answer "$box" 1
id_check 张三丰 11010119900307 ""
box=$(e2e_box 10000 "请输入正确的身份证号"); check_rc "id: a short number is refused" $?
e2e_answer "$box" 1
check "id: nothing was sent for them" "$n_before" "$(e2e_requests /tool/idcardverify | grep -c .)"
# The balance runs out: the service's message.
e2e_control profile '{"vcoin_count":10}'
id_check 张三丰 110101199003074518 ""
box=$(e2e_box 10000 "本次验证需要花费40Vcoin")
e2e_answer "$box" 1
box=$(e2e_box 15000 "Vcoin余额不足"); check_rc "id: too little Vcoin: the service's message" $?
check "id: under its caption" "身份验证失败" "$(probe caption "$box")"
e2e_answer "$box" 1

# ---- my information ----------------------------------------------------------------
e2e_control profile '{"vcoin_count":128}'
e2e_control reset
e2e_click "$main" 1809
probe wait 15000 "dir=$progwin" caption=Kestavon_Win "text=北京顺达通物流有限公司" >/dev/null
check_rc "info: the firm's name" $?
probe wait 5000 "dir=$progwin" caption=Kestavon_Win text=128 >/dev/null; check_rc "info: the Vcoin" $?
check "info: shown again, asked again" 1 "$(e2e_requests /profile | grep -c '"path":"/profile"')"
info=$(page_of "$main" 1095)
check "info: the scope heading" "主营线路：" "$(probe text "$info" 1112)"
check_match "info: the version" '^版本号:1\.41\.[0-9]{6}$' "$(probe text "$info" 1106)"
kv_poll 10000 'probe enabled "$info" 1361 >/dev/null 2>&1'
check "info: both pictures as buttons" "1 1" "$(probe enabled "$info" 1360) $(probe enabled "$info" 1361)"
e2e_click "$info" 1095 # log out: the client starts again
e2e_wait_gone "$client_pid" 30; check_rc "info: log-out ends this copy" $?
login=$(login_window); check_rc "info: and a new one asks to sign in" $?
probe kill "$progwin" >/dev/null

e2e_end
