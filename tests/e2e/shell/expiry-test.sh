#!/usr/bin/env bash
# A 401 on a later request asks to sign in again: yes restarts the client with
# "KVClientRestart", no ends it; several 401s ask once.
. "$KV_SOURCE_DIR/tests/e2e/lib/harness.sh"
. "$KV_SOURCE_DIR/tests/e2e/shell/signin.sh"
e2e_begin
question="立即重新登录？"

# ---- yes: a new copy with the restart argument ------------------------------------
e2e_prog yes
e2e_control fault '{"kind":"status","status":401,"path":"/auth/otp"}'
e2e_control fault '{"kind":"status","status":401,"path":"/auth/hardwareinfo"}'
sign_in; check_rc "yes: signed in" $?
box=$(e2e_box 30000 "$question"); check_rc "yes: the question is asked" $?
check_match "yes: the text names the service phone" "^您的账号登录状态失效，请重新登录。如有疑问，请致电[-0-9]+。" \
    "$(probe boxtext "$box" | head -n 1)"
e2e_wait_request /auth/hardwareinfo 30000
sleep 1
check "yes: two expired requests, one question" "1" "$(probe count "dir=$progwin" class=#32770 "contains=$question")"
first=$client_pid
e2e_answer "$box" 1
e2e_wait_gone "$first" 30; check_rc "yes: the old copy ends" $?
login=$(login_window); check_rc "yes: the new copy shows the login dialog" $?
check "yes: one copy runs, with the restart argument behind the quoted path" \
    "\"$progwin\\Kestavon.exe\" \"KVClientRestart\"" "$(e2e_procs | cut -f2)"
sleep 1
check "yes: the new copy does not sign in by itself" "1" "$(e2e_request_paths /auth/session | grep -c .)"
probe kill "$progwin"

# ---- no: the program ends ------------------------------------------------------------
e2e_prog no
e2e_control reset
e2e_control fault '{"kind":"status","status":401,"path":"/auth/hardwareinfo"}'
sign_in
box=$(e2e_box 30000 "$question"); check_rc "no: the question is asked" $?
e2e_answer "$box" 2
e2e_wait_gone "$client_pid" 30; check_rc "no: the program ends" $?
check "no: nothing of it runs" "" "$(e2e_procs)"
check_match "no: the log ends with the exit line" "退出Vantrel$" "$(e2e_log | tail -n 1)"

# ---- the session ends at the service; the set-password request gets 401 --------------
e2e_prog setpwd
e2e_control reset
e2e_start
login=$(login_window)
sms_login "$login" 13900000002 1234
setpwd=$(e2e_window 30000 ids=1013,1014)
e2e_control expire
e2e_type "$setpwd" 1013 abc123
e2e_type "$setpwd" 1014 abc123
e2e_click "$setpwd" 1
probe gone 20000 "$setpwd"; check_rc "setpwd 401: the dialog closes" $?
box=$(e2e_box 30000 "$question"); check_rc "setpwd 401: the main window asks to sign in again" $?
check "setpwd 401: no failure text of the dialog" "0" "$(probe count "dir=$progwin" class=#32770 "contains=设置密码失败")"
e2e_answer "$box" 2
e2e_wait_gone "$client_pid" 30; check_rc "setpwd 401: no ends the program" $?

e2e_end
