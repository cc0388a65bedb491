#!/usr/bin/env bash
# A service that fails at sign-in: status 500, a body that is not JSON, a
# connection reset, a reply later than the time-out, a "null" code reply, a
# code request whose reply is lost, cut or answered by a gateway. Each gives
# a clear message, no hang, no crash, and the dialog stays usable.
. "$KV_SOURCE_DIR/tests/e2e/lib/harness.sh"
. "$KV_SOURCE_DIR/tests/e2e/shell/signin.sh"
e2e_begin

e2e_prog faults
e2e_start
login=$(login_window)
e2e_type "$login" 1010 13800138000

# The SMS-code request.
for case in 'status|{"kind":"status","status":500,"path":"/auth/verify"}|验证码获取失败，错误码500。' \
            'null|{"kind":"null","path":"/auth/verify"}|验证码获取失败，错误码-99。' \
            'unavailable|{"kind":"status","status":503,"path":"/auth/verify"}|验证码获取失败，错误码503。' \
            'refusal|{"kind":"status","status":400,"message":"短信发送过于频繁","path":"/auth/verify"}|短信发送过于频繁' \
            'cut refusal|{"kind":"truncate","status":400,"message":"短信发送过于频繁","path":"/auth/verify"}|验证码获取失败，错误码400。'; do
    IFS='|' read -r name fault want <<<"$case"
    e2e_control fault "$fault"
    e2e_click "$login" 1012
    box=$(e2e_box 30000 "$want"); check_rc "code $name: $want" $?
    check "code $name: one box" "1" "$(probe count "dir=$progwin" class=#32770 ids=65535)"
    e2e_answer "$box" 1
    probe gone 5000 "$box"
    check "code $name: the code button is usable again" "1" "$(probe enabled "$login" 1012)"
done
check_match "code: failures are logged" "验证码获取失败，错误码500。" "$(e2e_log)"

# The login request (a good code first, so that only the service fails). A
# connection reset is tried again by the system: it resets every try.
login_with_fault() {   # name fault-json expected-text
    e2e_click "$login" 1012
    e2e_wait_request /auth/verify 10000
    sleep 0.5
    e2e_control reset
    e2e_control fault "$2"
    e2e_type "$login" 1011 1234
    local t0=$SECONDS
    e2e_click "$login" 1
    box=$(e2e_box 40000 "$3"); check_rc "login $1: $3" $?
    check "login $1: answered within the time-out" "yes" "$([ $((SECONDS - t0)) -le 25 ] && echo yes)"
    e2e_answer "$box" 1
    probe gone 5000 "$box"
    check "login $1: the dialog is usable" "1 1 1" \
        "$(probe enabled "$login" 1) $(probe enabled "$login" 1010) $(probe enabled "$login" 1012)"
    check "login $1: not signed in" "0" "$(probe count "dir=$progwin" caption=Kestavon_Win contains=nothing)"
}
login_with_fault status '{"kind":"status","status":500,"path":"/auth/session"}' "登陆失败,请检查您的网络连接。(错误码500)"
login_with_fault garbage '{"kind":"malformed","path":"/auth/session"}' "登陆失败,请检查您的网络连接。(错误码-1)"
login_with_fault wrongtype '{"kind":"wrongtype","variant":"fields","path":"/auth/session"}' "登陆失败,请检查您的网络连接。(错误码-1)"
login_with_fault reset '{"kind":"reset","count":5,"path":"/auth/session"}' "登陆失败,请检查您的网络连接。(错误码-1)"
login_with_fault timeout '{"kind":"delay","ms":40000,"path":"/auth/session"}' "登陆失败,请检查您的网络连接。(错误码-1)"
check_match "login: an unreadable reply is logged" "登录数据解析失败" "$(e2e_log)"

# The code request is served and its answer does not come whole, or a
# gateway answers for it: one request for the press. A 200 whose body was cut
# is a code sent (its reply is not read); no status, or a gateway's, says
# that a code may be on its way. Either way the countdown holds the button;
# a failed login gives it back (a new code is needed then).
unknown="网络中断，未收到验证码的发送结果，短信可能已经发出。请先查看手机短信，如未收到，请在倒计时结束后重新获取。"
sent=$(e2e_log | grep -cF 获取验证码成功)
for case in 'cut||{"kind":"truncate","count":2,"path":"/auth/verify"}' \
            "gateway|$unknown|"'{"kind":"status","status":504,"count":2,"path":"/auth/verify"}' \
            "drop|$unknown|"'{"kind":"drop","count":2,"path":"/auth/verify"}'; do
    IFS='|' read -r name want fault <<<"$case"
    e2e_control reset
    e2e_control fault "$fault"
    e2e_click "$login" 1012
    if [ -n "$want" ]; then
        box=$(e2e_box 30000 "$want"); check_rc "code $name: the outcome is not known" $?
        e2e_answer "$box" 1
        probe gone 5000 "$box"
    else
        sent=$((sent + 1))
        e2e_wait_log 获取验证码成功 "$sent" 30000; check_rc "code $name: the code is sent" $?
        check "code $name: no box" "0" "$(probe count "dir=$progwin" class=#32770 ids=65535)"
    fi
    check "code $name: one request for one press" "1" "$(e2e_requests /auth/verify | grep -c .)"
    check "code $name: the countdown holds the button" "0" "$(probe enabled "$login" 1012)"
    [ "$name" = drop ] && break # its code is the one the login below uses
    e2e_control fault '{"kind":"status","status":500,"path":"/auth/session"}'
    e2e_type "$login" 1011 1234
    e2e_click "$login" 1
    box=$(e2e_box 30000 "登陆失败,请检查您的网络连接。(错误码500)"); check_rc "code $name: a failed login" $?
    e2e_answer "$box" 1
    probe gone 5000 "$box"
    check "code $name: the failed login gives the button back" "1" "$(probe enabled "$login" 1012)"
done

# After all that, the same dialog signs in, with the code that may have come.
e2e_control reset
e2e_type "$login" 1011 1234
e2e_click "$login" 1
main=$(main_window); check_rc "after the faults the login works" $?
probe gone 20000 "$login"; check_rc "and the dialog closes" $?
check "one copy, no crash" "1" "$(e2e_procs | grep -c .)"

e2e_end
