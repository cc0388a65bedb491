# Shared by the shell's end-to-end scripts: signing in as a user would.
login_window() { e2e_window 30000 ids=1010,1012; }
main_window() { e2e_window 30000 caption=Kestavon_Win; }
# The data of the last recorded request for PATH, as JSON.
last_data() { e2e_requests "$1" | tail -n 1 | node -e '
    let s = ""; process.stdin.on("data", (d) => s += d).on("end", () => {
        if (s.trim()) console.log(JSON.stringify(JSON.parse(s).data)); });'; }
# A member of the last recorded request for PATH (method, status, ...).
last_field() { e2e_requests "$1" | tail -n 1 | node -e '
    let s = ""; process.stdin.on("data", (d) => s += d).on("end", () => {
        if (s.trim()) console.log(JSON.parse(s)[process.argv[1]]); });' "$2"; }
sms_login() {   # hwnd phone code
    e2e_type "$1" 1010 "$2"
    # The dialog takes a code only once it has the code request's answer: wait
    # for its log line (counted, since a folder may have signed in before).
    local n
    n=$(e2e_log | grep -c '获取验证码成功')
    e2e_click "$1" 1012
    e2e_wait_request /auth/verify 10000
    e2e_wait_log '获取验证码成功' $((n + 1)) 10000 || echo "sign-in: the code request was not answered" >&2
    e2e_type "$1" 1011 "$3"
    e2e_click "$1" 1
}
# Starts the client in $prog and signs the demo user in by SMS code; sets
# $main to the main window. Waits until the background work has reported.
sign_in() {   # [start args...]
    e2e_start "$@"
    local login
    login=$(login_window) || { echo "sign-in: no login window" >&2; return 1; }
    sms_login "$login" 13800138000 1234
    main=$(main_window) || { echo "sign-in: no main window" >&2; return 1; }
    probe gone 20000 "$login" || { echo "sign-in: the login window stays" >&2; return 1; }
}
# Opens the tray menu (a posted right click, as the shell sends it) and
# clicks its last item, 退出Vantrel.
tray_exit() {
    probe post "$main" 2037 0 0x205
    local menu x y w h
    menu=$(probe wait 10000 "dir=$progwin" class=#32768) || return 1
    read -r x y w h < <(probe rect "$menu")
    e2e_move $((x + w / 2)) $((y + h - 8)) && xdotool click 1
}
# Ends the signed-in client the way a user does: tray menu, then OK.
quit_client() {
    tray_exit || return 1
    local box
    box=$(e2e_box 10000 "您确定要退出Vantrel吗？") || return 1
    e2e_answer "$box" 1
    e2e_wait_gone "$client_pid" 30
}
