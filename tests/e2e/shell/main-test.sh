#!/usr/bin/env bash
# After sign-in: the main window's bar and pages, the tray icon and its menu,
# the background work (requests, autostart value, desktop shortcut), and the
# rules of running copies.
. "$KV_SOURCE_DIR/tests/e2e/lib/harness.sh"
. "$KV_SOURCE_DIR/tests/e2e/shell/signin.sh"
e2e_begin

# "id x w visible" of the main window's module buttons, in bar order.
bar() { probe children "$1" | awk -F'\t' '$1 >= 1801 && $1 <= 1809 { split($5, r, " "); print $1, r[1], r[3], $3 }'; }
# How many module pages (child dialogs below the strip) are visible.
visible_pages() { probe children "$1" | awk -F'\t' '$2 == "#32770" && $3 == 1 { split($5, r, " "); if (r[2] >= 135) n++ } END { print n + 0 }'; }
strip_visible() { probe children "$1" | awk -F'\t' '$2 == "#32770" { split($5, r, " "); if (r[2] == 130) print $3 }'; }
run_value() { "$WINE" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Run' /v Kestavon 2>/dev/null |
    tr -d '\r' | sed -n 's/^ *Kestavon *REG_SZ *//p'; }
user_desktop() { probe desktops x | head -n 1; }

# ---- the default start ---------------------------------------------------------
e2e_prog main
sign_in; check_rc "main: signed in" $?
e2e_wait_request /auth/hardwareinfo 30000; check_rc "main: the hardware report is sent" $?
check "main: eight buttons, module 7 left out" \
    "$(printf '1801 23 98 1\n1802 142 98 1\n1803 261 98 1\n1804 380 98 1\n1805 499 98 1\n1806 618 98 1\n1807 737 98 1\n1809 1120 157 1')" \
    "$(bar "$main")"
check "main: one page shown" "1" "$(visible_pages "$main")"
check "main: the title strip is shown with the information hall" "1" "$(strip_visible "$main")"
probe tray "$main"; check_rc "main: the tray icon is there" $?
check "main: the one-time pass was asked for with the session" \
    '{"token":"TOKEN","user_id":10001}' "$(last_data /auth/otp | sed -E 's/"token":"[0-9a-f]+"/"token":"TOKEN"/')"
check "main: the one-time pass carried the authorization" "true" "$(e2e_requests /auth/otp | node -e '
    process.stdin.on("data", (d) => console.log(/^Basic /.test(JSON.parse(d).headers.authorization)));')"
check "main: the hardware report was accepted" "200" "$(last_field /auth/hardwareinfo status)"
kv_poll 20000 '[ -n "$(run_value)" ]'
check "main: the autostart value, the program path quoted" "\"$progwin\\Kestavon.exe\" KVClientStartUP" "$(run_value)"
lnk="$(user_desktop)\\物流Vantrel.lnk"
kv_poll 20000 'probe lnk "$lnk" >/dev/null'
check "main: the desktop shortcut points at the program" "$progwin\\Kestavon.exe" "$(probe lnk "$lnk" | head -n 1)"
check_match "main: and starts in its folder" "^${progwin//\\/\\\\}\\\\?$" "$(probe lnk "$lnk" | tail -n 1)"

# The loading pop-up comes and goes as it is asked for.
probe post "$main" 2052 1 0
loading=$(e2e_window 5000 ids=1103); check_rc "loading: shown on request" $?
probe post "$main" 2052 0 0
probe hidden 5000 "$loading"; check_rc "loading: hidden again" $?

# Switching pages with the mouse.
e2e_click "$main" 1804
sleep 0.5
check "main: the line directory page replaces the hall" "1" "$(visible_pages "$main")"
check "main: the strip goes with the hall" "0" "$(strip_visible "$main")"
e2e_click "$main" 1802
sleep 0.5
check "main: a web page is shown once the one-time pass is there" "1" "$(visible_pages "$main")"
e2e_click "$main" 1801
sleep 0.5
check "main: back to the hall" "1 1" "$(visible_pages "$main") $(strip_visible "$main")"

# Closing hides; the tray brings it back. (Right after the page switches, a
# loaded machine's main window can take more than 5 s to get to the click.)
e2e_click "$main" 2025
probe hidden 30000 "$main"; check_rc "main: the close button hides the window" $?
probe tray "$main"; check_rc "main: the tray icon stays" $?
check "main: the program goes on" "1" "$(e2e_procs | grep -c .)"
probe post "$main" 2037 0 0x203 # the tray's double click
kv_poll 10000 '[ "$(probe visible "$main")" = 1 ]'
check "main: a double click on the tray icon shows it" "1" "$(probe visible "$main")"

# The tray menu: 退出Vantrel asks first.
tray_exit; check_rc "main: the tray menu opens" $?
box=$(e2e_box 10000 "您确定要退出Vantrel吗？"); check_rc "main: exit asks first" $?
e2e_answer "$box" 2
probe gone 5000 "$box"
sleep 0.5
check "main: cancel keeps it running" "1" "$(e2e_procs | grep -c .)"
tray_exit
box=$(e2e_box 10000 "您确定要退出Vantrel吗？")
e2e_answer "$box" 1
e2e_wait_gone "$client_pid" 30; check_rc "main: OK ends the program" $?
check "main: nothing of it runs" "" "$(e2e_procs)"
check_match "main: the log ends with the exit line" "退出Vantrel$" "$(e2e_log | tail -n 1)"

# ---- a second start of the same client -------------------------------------------
probe delete "$lnk" >/dev/null
e2e_start
first=$client_pid
login_window >/dev/null
e2e_start
second=$client_pid
e2e_wait_gone "$first" 30; check_rc "copies: a second start ends the first" $?
login_window >/dev/null
check "copies: the second one runs" "1" "$(e2e_procs | grep -c .)"
probe kill "$progwin"
e2e_ini MultiRun DevMode 1
e2e_start
first=$client_pid
login_window >/dev/null
e2e_start KVClientStartUP
e2e_wait_procs 2 30; check_rc "copies: with DevMode=1 both run" $?
check "copies: the first one too" "yes" "$(kill -0 "$first" 2>/dev/null && echo yes)"
kv_poll 20000 '[ "$(probe count "dir=$progwin" caption=Kestavon_Win)" = 2 ]'
check "copies: and the start argument is not looked at (two windows shown)" "2" \
    "$(probe count "dir=$progwin" caption=Kestavon_Win)"
probe kill "$progwin"

# ---- started with Windows, one button, autostart off -----------------------------
e2e_prog mask
e2e_ini general ModuleEnable 1
e2e_ini general AutoStartUp 0
"$WINE" reg add 'HKLM\Software\Microsoft\Windows\CurrentVersion\Run' /v Kestavon /d x /f >/dev/null 2>&1
e2e_start KVClientStartUP
login=$(login_window)
main=$(probe wait 10000 "dir=$progwin" caption=Kestavon_Win class=#32770 2>/dev/null)
check "startup: the main window is not shown" "" "$main"
hidden_main=$(probe wait 1000 "dir=$progwin" class=#32770 caption=Kestavon_Win hidden=1)
probe post "$hidden_main" 2047 0 0 # an expiry before the login
probe post "$hidden_main" 2037 0 0x205 # a right click on the tray icon
sleep 1
check "startup: an expiry before the login asks nothing" "0" "$(probe count "dir=$progwin" class=#32770 ids=65535)"
check "startup: no tray menu before the login" "0" "$(probe count "dir=$progwin" class=#32768)"
sms_login "$login" 13800138000 1234
probe gone 20000 "$login"
e2e_wait_request /auth/hardwareinfo 30000
main=$(probe wait 100 "dir=$progwin" class=#32770 caption=Kestavon_Win 2>/dev/null)
check "startup: still hidden after the login" "" "$main"
kv_poll 20000 '[ -z "$(run_value)" ]'
check "startup: AutoStartUp=0 removes the autostart value" "" "$(run_value)"
main=$(probe wait 1000 "dir=$progwin" class=#32770 caption=Kestavon_Win hidden=1)
probe tray "$main"; check_rc "startup: the tray icon is there" $?
probe post "$main" 2052 1 0
sleep 1
check "startup: no loading pop-up while the window is hidden" "0" "$(probe count "dir=$progwin" ids=1103)"
probe post "$main" 2037 0 0x203
kv_poll 10000 '[ "$(probe visible "$main")" = 1 ]'
check "startup: the tray shows the window" "1" "$(probe visible "$main")"
check "startup: ModuleEnable=1 gives the hall's button alone, at the left" "1801 23 98 1" "$(bar "$main")"

e2e_end
