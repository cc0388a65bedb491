#!/usr/bin/env bash
# Signing in with the real login and set-password dialogs, typed and clicked
# through the X server: SMS code, password, refusals, the remembered login,
# cancelling.
. "$KV_SOURCE_DIR/tests/e2e/lib/harness.sh"
e2e_begin

. "$KV_SOURCE_DIR/tests/e2e/shell/signin.sh"

# ---- SMS code: the request shapes, the main window, the remembered phone ----
e2e_prog sms
e2e_start
login=$(login_window); check_rc "sms: the login dialog is shown" $?
check "sms: code row shown" "1" "$(probe visible "$login" 1011)"
check "sms: password row hidden" "0" "$(probe visible "$login" 1013)"
e2e_type "$login" 1010 1380013800
e2e_click "$login" 1012
box=$(e2e_box 10000 "请输入正确的手机号码!"); check_rc "sms: a 10-digit phone is refused for the code" $?
e2e_answer "$box" 1
probe gone 5000 "$box"
e2e_click "$login" 1
box=$(e2e_box 10000 "请输入正确的手机号!"); check_rc "sms: and for the login" $?
e2e_answer "$box" 1
probe gone 5000 "$box"
e2e_type "$login" 1010 13800138000
e2e_type "$login" 1011 1234
e2e_click "$login" 1
box=$(e2e_box 10000 "请先获取手机验证码!"); check_rc "sms: a code without a request is refused" $?
e2e_answer "$box" 1
probe gone 5000 "$box"
check "sms: nothing was sent yet" "" "$(e2e_request_paths /auth)"
e2e_click "$login" 1012
e2e_wait_request /auth/verify 10000
check "sms: the code request" '{"CommonStr":"13800138000"}' "$(last_data /auth/verify)"
sleep 0.5
check "sms: the code button waits for the count-down" "0" "$(probe enabled "$login" 1012)"
e2e_type "$login" 1011 0123
e2e_click "$login" 1
box=$(e2e_box 10000 '{"Message":"验证码错误"}'); check_rc "sms: a wrong code shows the service's reply" $?
check "sms: a code with a leading zero is sent as the number" \
    '{"app_id":2,"app_version":"1.41","login_type":1,"phone":"13800138000","verify":123,"verify_type":0}' \
    "$(last_data /auth/session)"
e2e_answer "$box" 1
probe gone 5000 "$box"
check "sms: after a refusal the dialog is usable" "1" "$(probe enabled "$login" 1)"
check "sms: and the code can be asked for again" "1" "$(probe enabled "$login" 1012)"
e2e_type "$login" 1011 1234
e2e_click "$login" 1
box=$(e2e_box 10000 "请先获取手机验证码!"); check_rc "sms: a failed login needs a new code" $?
e2e_answer "$box" 1
probe gone 5000 "$box"
e2e_click "$login" 1012
e2e_wait_request /auth/verify 10000
sleep 0.5
e2e_type "$login" 1011 1234
e2e_click "$login" 1
main=$(main_window)
probe gone 20000 "$login"; check_rc "sms: the dialog closes after the login" $?
check "sms: the main window is shown" "1" "$(probe visible "$main")"
check "sms: remembered phone" "13800138000" "$(e2e_ini_value general PhoneNum)"
check "sms: remembered mode (the account has a password)" "1" "$(e2e_ini_value general IsLoginPass)"
check "sms: no password after an SMS login" "" "$(e2e_ini_value general Pwd)"
check "sms: login id" "10001" "$(e2e_ini_value general loginId)"
check_match "sms: log" "启动Vantrel.*获取验证码成功.*登录成功" "$(e2e_log | tr '\n' ' ')"
probe kill "$progwin"

# ---- password: wrong one, right one remembered (protected), automatic login --
e2e_control reset
e2e_start
login=$(login_window); check_rc "password: the next start shows the login dialog" $?
check "password: the next start opens in the password mode" "1" "$(probe visible "$login" 1013)"
check "password: phone filled in" "13800138000" "$(probe text "$login" 1010)"
check "password: no password remembered" "" "$(probe text "$login" 1013)"
e2e_type "$login" 1013 wrong99
e2e_click "$login" 1015
e2e_click "$login" 1016
check "password: automatic login ticks remember" "1" "$(probe checked "$login" 1015)"
e2e_click "$login" 1
box=$(e2e_box 15000 '{"Message":"密码错误"}'); check_rc "password: a wrong password shows the service's reply" $?
check "password: the password request" \
    '{"app_id":2,"app_version":"1.41","login_type":1,"phone":"13800138000","verify":"wrong99","verify_type":1}' \
    "$(last_data /auth/session)"
e2e_answer "$box" 1
probe gone 5000 "$box"
check "password: one box only" "0" "$(probe count "dir=$progwin" class=#32770 ids=65535)"
e2e_type "$login" 1013 kv123456
e2e_click "$login" 1
main=$(main_window)
probe gone 20000 "$login"; check_rc "password: signed in" $?
pwd_value=$(e2e_ini_value general Pwd)
check_match "password: stored protected, never in the clear" '^dpapi:[A-Za-z0-9+/=]+$' "$pwd_value"
check "password: automatic login remembered" "1" "$(e2e_ini_value general IsAutoLogin)"
probe kill "$progwin"
e2e_control reset
e2e_start
main=$(main_window)
e2e_wait_request /auth/otp 30000; check_rc "password: the next start signs in by itself" $?
check "password: with the remembered password" "kv123456" "$(last_data /auth/session | node -e '
    process.stdin.on("data", (d) => process.stdout.write(JSON.parse(d).verify));')"
probe kill "$progwin"
e2e_control reset
e2e_start KVClientRestart
login=$(login_window); check_rc "password: a restart shows the filled dialog" $?
sleep 2
check "password: and does not sign in by itself" "" "$(e2e_request_paths /auth/session)"
check "password: the password is filled in" "kv123456" "$(probe text "$login" 1013)"
probe kill "$progwin"
e2e_control reset
e2e_start KVClientStartUP
e2e_wait_request /auth/otp 30000; check_rc "password: a start with Windows signs in by itself" $?
check "password: with the login dialog hidden" "0" "$(probe count "dir=$progwin" ids=1010,1012)"
check "password: and the main window hidden" "0" "$(probe count "dir=$progwin" caption=Kestavon_Win)"
probe kill "$progwin"

# ---- an old remembered password (built-in key) is read and rewritten -------
e2e_prog oldpwd
old=$(node -e '
    const c = require("crypto").createCipheriv("aes-128-ecb", process.argv[1], null);
    process.stdout.write(Buffer.concat([c.update("kv123456"), c.final()]).toString("base64"));' \
    "$(. "$KV_BUILD_DIR/kv-settings.env"; printf '%s' "$KV_AES_KEY")")
e2e_ini general PhoneNum 13800138000
e2e_ini general IsLoginPass 1
e2e_ini general Pwd "$old"
e2e_start KVClientRestart
login=$(login_window)
check "old password: read back" "kv123456" "$(probe text "$login" 1013)"
check_match "old password: rewritten protected" '^dpapi:' "$(e2e_ini_value general Pwd)"
probe kill "$progwin"

# ---- a protected password longer than 255 characters signs in by itself ----
# Newer Windows releases protect with longer salts and signatures (over 300
# characters); a long description, stored in the blob, gives one as long here.
e2e_prog longpwd
long="dpapi:$(probe protect kv123456 "Kestavon remembered password, as newer Windows releases protect it" |
    node -e 'let s = ""; process.stdin.on("data", (d) => s += d).on("end", () =>
        process.stdout.write(Buffer.from(s.trim(), "hex").toString("base64")));')"
check "long password: the protected form is over 300 characters" "1" "$([ ${#long} -gt 300 ] && echo 1)"
e2e_ini general PhoneNum 13800138000
e2e_ini general IsLoginPass 1
e2e_ini general Pwd "$long"
e2e_ini general IsAutoLogin 1
e2e_control reset
e2e_start
e2e_wait_request /auth/otp 30000; check_rc "long password: the start signs in by itself" $?
check "long password: with the remembered password" "kv123456" "$(last_data /auth/session | node -e '
    process.stdin.on("data", (d) => process.stdout.write(JSON.parse(d).verify));')"
check_match "long password: remembered again, protected" '^dpapi:' "$(e2e_ini_value general Pwd)"
probe kill "$progwin"

# ---- a new account: the set-password dialog -----------------------------------
e2e_prog setpwd
e2e_control reset
e2e_start
login=$(login_window)
sms_login "$login" 13900000001 1234
setpwd=$(e2e_window 30000 ids=1013,1014); check_rc "setpwd: shown for an account without a password" $?
check "setpwd: both boxes start ticked" "1 1" "$(probe checked "$setpwd" 1015) $(probe checked "$setpwd" 1016)"
for case in "||密码不能为空！" "abc12|abc12|密码不能低于六位！" "abc12!|abc12!|密码仅限数字与字母组合!" \
            "abc123|abC123|两次密码输入不一致!"; do
    IFS='|' read -r one two want <<<"$case"
    probe settext "$setpwd" 1013 "" >/dev/null; probe settext "$setpwd" 1014 "" >/dev/null
    [ -n "$one" ] && e2e_type "$setpwd" 1013 "$one"
    [ -n "$two" ] && e2e_type "$setpwd" 1014 "$two"
    e2e_click "$setpwd" 1
    box=$(e2e_box 10000 "$want"); check_rc "setpwd: '$one' / '$two' refused with $want" $?
    e2e_answer "$box" 1
    probe gone 5000 "$box"
done
check "setpwd: nothing sent for refused input" "" "$(e2e_request_paths /profile/userpass)"
e2e_type "$setpwd" 1013 abc123
e2e_type "$setpwd" 1014 abc123
# The service refuses once: its text, in one box, and the dialog stays.
e2e_control fault '{"kind":"status","status":400,"path":"/profile/userpass","message":"密码过于简单"}'
e2e_click "$setpwd" 1
box=$(e2e_box 15000 '{"Message":"密码过于简单"}'); check_rc "setpwd: a refusal shows the service's text" $?
e2e_answer "$box" 1
probe gone 5000 "$box"
sleep 1
check "setpwd: and no second box" "0" "$(probe count "dir=$progwin" class=#32770 ids=65535)"
check_match "setpwd: the failure is logged" "设置密码失败，错误码-1。" "$(e2e_log)"
e2e_control reset
e2e_click "$setpwd" 1
probe gone 20000 "$setpwd"; check_rc "setpwd: closes after the password was set" $?
check "setpwd: the request" '{"CommonStr":"abc123"}' "$(last_data /profile/userpass)"
check "setpwd: sent with PUT" "PUT" "$(e2e_requests /profile/userpass | node -e '
    process.stdin.on("data", (d) => process.stdout.write(JSON.parse(d).method));')"
check "setpwd: remembered mode" "1" "$(e2e_ini_value general IsLoginPass)"
check_match "setpwd: remembered password, protected" '^dpapi:' "$(e2e_ini_value general Pwd)"
check_match "setpwd: log" "设置密码成功" "$(e2e_log)"
probe kill "$progwin"
e2e_control reset
e2e_start
e2e_wait_request /auth/otp 30000; check_rc "setpwd: the next start signs in by itself" $?
check "setpwd: with the password that was sent" "abc123" "$(last_data /auth/session | node -e '
    process.stdin.on("data", (d) => process.stdout.write(JSON.parse(d).verify));')"
probe kill "$progwin"

# ---- cancel: closing the dialog ends the program, nothing left running -------
e2e_prog cancel
e2e_control reset
e2e_start
login=$(login_window)
e2e_click "$login" 2025
e2e_wait_gone "$client_pid" 30; check_rc "cancel: the program ends" $?
check "cancel: nothing of it runs" "" "$(e2e_procs)"
check "cancel: no login error shown" "0" "$(probe count "dir=$progwin" class=#32770 ids=65535)"
check "cancel: no background work" "" "$(e2e_request_paths /auth)"
check_match "cancel: the log ends with the exit line" "退出Vantrel$" "$(e2e_log | tail -n 1)"

e2e_end
