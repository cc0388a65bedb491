#!/usr/bin/env bash
# The web modules of the real client: a page loaded behind the one-time pass
# with the loading pop-up hidden again, its in-page links (template, telephone,
# pop-up request, log-out, a page that cannot load and its escaped error
# page) and the main window's questions, and an end with browsers open.
. "$KV_SOURCE_DIR/tests/e2e/lib/harness.sh"
. "$KV_SOURCE_DIR/tests/e2e/shell/signin.sh"
. "$KV_SOURCE_DIR/tests/e2e/shell/pages.sh"
e2e_begin

loading_shown() { probe count "dir=$progwin" ids=1103; }
# Clicks the link with this text in the main window's browser, once the page
# has made it (the page's title is set before its links are).
click_link() {
    local text=$1 link=""
    kv_poll 20000 'link=$(probe findtext "$main" "$text")' || return 1
    e2e_click "$link"
}
module_page() {   # button title: shows the module and waits for its page
    e2e_click "$main" "$1"
    probe wait 20000 "dir=$progwin" caption=Kestavon_Win "text=$2" >/dev/null
}

e2e_prog web
sign_in; check_rc "web: signed in" $?
e2e_wait_request /auth/hardwareinfo 30000
e2e_control reset

module_page 1802 Vantrel车场; check_rc "web: the truck map shows its page" $?
probe wait 5000 "dir=$progwin" caption=Kestavon_Win "contains=王建国，您好。" >/dev/null
check_rc "web: the service knew the one-time pass" $?
kv_poll 10000 '[ "$(loading_shown)" = 0 ]'
check "web: the loading pop-up is hidden again" 0 "$(loading_shown)"
check_match "web: the page was asked for with the code" '^\{"code":"[^"]+"\}$' \
    "$(last_field_json /truckweb/truckmap query)"
check "web: the code stays out of the log" "" "$(e2e_log | grep -c 'code=' | grep -v '^0$')"

# The template link: the main window asks for a folder. (A link the engine
# cannot follow leaves the module on the client's error page, as a failed load
# does: each link below is followed in a module of its own.)
module_page 1803 我的熟车; check_rc "web: my trucks shows its page" $?
click_link 导出我的专属车模板; check_rc "web: the template link is there" $?
folder=$(e2e_window 10000 "contains=请选择文件夹"); check_rc "web: the template link asks for a folder" $?
probe close "$folder" >/dev/null
probe gone 5000 "$folder"
# A telephone link does nothing but log.
module_page 1806 我的订单; check_rc "web: my orders shows its page" $?
click_link 联系客服; check_rc "web: the telephone link is there" $?
kv_poll 10000 "e2e_log | grep -q '网页加载错误：tel:4006005656'"
check_match "web: a telephone link is logged" '网页加载错误：tel:4006005656' "$(e2e_log)"
sleep 1
check "web: and asks nothing" "" "$(e2e_box 100 2>/dev/null)"

# A link that cannot load: the escaped error page, then the question. (Shown
# again, the module reloads its page: a click that lands while the links are
# made anew is lost, so it is tried again.)
module_page 1802 Vantrel车场
for i in 1 2 3; do
    click_link 打不开的页面
    probe wait 5000 "dir=$progwin" caption=Kestavon_Win \
        'text=Failed to load URL http://127.0.0.1:1/fail.htm?from=<b>&note="x" with error ERR_CONNECTION_FAILED (-104).' \
        >/dev/null && break
done
check_rc "web: the error page shows the address as it was" $?
box=$(e2e_box 10000 "加载超时，是否重新登录？"); check_rc "web: a failed load asks to sign in again" $?
check_match "web: the failed address is logged without its query" '网页加载错误：http://127.0.0.1:1/fail.htm$' \
    "$(e2e_log | grep 'fail.htm' | tail -n 1)"
e2e_answer "$box" 1 # OK: the client starts again
e2e_wait_gone "$client_pid" 30; check_rc "web: OK ends this copy" $?
kv_poll 20000 'e2e_procs | grep -q KVClientRestart'
check_match "web: and starts a new one" 'Kestavon\.exe" "KVClientRestart"' "$(e2e_procs)"
probe kill "$progwin" >/dev/null

# The log-out link asks the other question.
e2e_prog logout
e2e_control reset
sign_in; check_rc "web: signed in again" $?
e2e_wait_request /auth/hardwareinfo 30000 # the one-time pass has come
module_page 1806 我的订单; check_rc "web: my orders shows its page again" $?
click_link 退出登录
box=$(e2e_box 10000 "登录超时，是否重新登录？"); check_rc "web: the log-out link asks to sign in again" $?
e2e_answer "$box" 2 # Cancel: the program ends, with its browsers open
t0=$(date +%s)
kv_poll 60000 '[ -z "$(e2e_procs)" ]'
check "web: the program ends" "" "$(e2e_procs)"
check "web: within the time limit" 1 "$(( $(date +%s) - t0 < 20 ))"
check_match "web: and says so" '退出Vantrel' "$(e2e_log | tail -n 3)"

# A one-time pass that did not come is asked for again by a press on a web
# module, and the page opens when it comes.
e2e_prog otp
e2e_control reset
e2e_control fault '{"kind":"status","status":500,"path":"/auth/otp"}'
sign_in; check_rc "otp: signed in" $?
e2e_wait_request /auth/hardwareinfo 30000
check "otp: the first pass failed" "500" "$(last_field /auth/otp status)"
e2e_click "$main" 1806
e2e_wait_requests /auth/otp 2 15000; check_rc "otp: the press asks for the pass again" $?
probe wait 20000 "dir=$progwin" caption=Kestavon_Win "contains=进行中的订单与历史订单。" >/dev/null
check_rc "otp: and my orders shows its page when it comes" $?
probe wait 5000 "dir=$progwin" caption=Kestavon_Win "contains=王建国，您好。" >/dev/null
check_rc "otp: the service knew the new pass" $?
check_match "otp: the page was asked for with the code" '^\{"code":"[^"]+"\}$' "$(last_field_json /MyOrder/Open query)"
check "otp: asked twice in all" "2" "$(e2e_requests /auth/otp | grep -c .)"
probe kill "$progwin" >/dev/null

# A pop-up request (a link for a new window) opens no window of its own.
e2e_prog popup
e2e_control reset
sign_in
e2e_wait_request /auth/hardwareinfo 30000
module_page 1802 Vantrel车场
click_link 在新窗口中打开
box=$(e2e_box 10000 "加载超时，是否重新登录？"); check_rc "web: a pop-up request is reported" $?
check "web: no browser window of its own" 0 "$(probe count "dir=$progwin" class=KVCefBrowser)"
e2e_answer "$box" 2
e2e_wait_gone "$client_pid" 30; check_rc "web: cancel ends the program" $?

e2e_end
