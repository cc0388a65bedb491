# The end-to-end harness: sourced by every test script that runs the real
# client (tests/e2e/*/...). It needs KV_BUILD_DIR and KV_SOURCE_DIR (CTest and
# scripts/run set them). See README.md beside this file.
#
#   e2e_begin [SERVICE ARGS...]    display, service, temporary root, clean-up trap
#                                  (E2E_OWN_WINESERVER=1: also a Wine server of its own,
#                                  for scripts outside CTest; E2E_NO_TRAP=1: the caller
#                                  runs e2e_cleanup itself)
#   e2e_prog NAME                  a program folder: $prog (Unix), $progwin (Windows)
#   e2e_ini SECTION KEY VALUE      sets a key of $prog/Kestavonc.kv
#   e2e_start [ARGS...]            starts $prog's Kestavon.exe (background; $client_pid)
#   probe COMMAND ...              kvprobe.exe inside the Wine server (see Probe.cpp); after
#                                  e2e_begin one probe process answers them all
#   e2e_window MS MATCH...         waits for a window of $prog's processes: its handle
#   page_of HWND ID [MS]           waits for the page below HWND that shows control ID
#   e2e_click HWND [ID]            a real mouse click in the middle of the window/control
#   e2e_type HWND ID TEXT          clicks into an edit, empties it and types TEXT (X keys)
#   e2e_key KEY...                 X key presses (xdotool names: Return, Tab, ...)
#   e2e_box MS [TEXT]              a message box of $prog's processes (its text contains TEXT)
#   e2e_answer HWND ID             clicks a message box's button (1 OK, 2 Cancel, 6 Yes, 7 No)
#   e2e_requests [PATH]            the service's recorded requests, one JSON per line
#   e2e_wait_requests PATH N MS    waits until N requests for PATH were recorded
#   e2e_control NAME [JSON]        a control request (reset, fault, expire, ...)
#   e2e_log                        the client's log lines (UTF-8)
#   e2e_ini_value SECTION KEY      a value of $prog/Kestavonc.kv
#   e2e_snap NAME HWND...          screenshot of the windows into $E2E_SHOTS/NAME.png
#   e2e_wait_colour NAME RRGGBB MIN HWND...  snapshots until more than MIN pixels have the colour
#   e2e_wait_gone PID [SECONDS]    waits until a background process ended
#   e2e_procs                      "pid<TAB>command line" of $prog's running processes
#   check NAME EXPECTED ACTUAL, check_match NAME REGEX ACTUAL, check_rc NAME RC
#                                  (a failed one also shows what the program was doing:
#                                  e2e_explain)
#   e2e_end                        prints "N passed, N failed" and exits with the result
# Every wait is bounded by the clock (kv_poll MS CODE, scripts/wine-env), and
# under scripts/test the whole test by its deadline (see kv_own_output).
set -u
. "$KV_SOURCE_DIR/scripts/wine-env"
# Sourced without arguments, this sees the test script's own.
kv_own_output "$@"
# At the test's deadline (see kv_own_output): what it was doing, and the
# clean-up, as for a failed check. (Into the test's own output: the command
# it stopped in may have had its output elsewhere.)
e2e_out_of_time() {
    trap - USR1
    e2e_fails=$((e2e_fails + 1))
    {
        echo "FAIL the test $KV_DEADLINE_TEXT"
        e2e_explain
        e2e_end
    } >&"$e2e_output" 2>&1
}
if [ "${KV_OWN_OUTPUT:-0}" = 2 ]; then
    exec {e2e_output}>&1
    trap e2e_out_of_time USR1
fi
KV_PROBE="$KV_BUILD_DIR/tests/e2e/lib/kvprobe.exe"
E2E_BIN="$KV_BUILD_DIR/bin"
E2E_SHOTS=${E2E_SHOTS:-$KV_BUILD_DIR/screenshots}
e2e_passes=0 e2e_fails=0
e2e_progs=()
e2e_pids=()

winpath() { printf 'Z:%s' "$1" | tr '/' '\\'; }
# The probe's answer; exit 0 found, 1 not there, 2 usage. A run that ended
# otherwise (the program could not start, or crashed on a window that went
# away under it) is tried again. So is a question about one window's state
# (its text, whether it is enabled, ...) answered "not there": once in a long
# loaded run a probe found no answer that the next one had, and the check read
# the empty answer as the state.
probe() {
    local out rc i query=0 err="" hwnd=x
    case "$1" in caption | text | checked | enabled | visible | rect | center | boxtext) query=1 ;; esac
    # A question about the window an earlier look-up did not find has no
    # answer: none is asked (a loop of them would only spin).
    case "$1" in
        caption | text | settext | checked | enabled | visible | rect | center | boxtext | children | find | parent | \
            findtext | pos | click | post | close | tray | focus) hwnd=${2-} ;;
        gone | hidden | within) hwnd=${3-} ;;
    esac
    if [ -z "$hwnd" ]; then
        echo "probe $1: no window given (an earlier look-up found none)" >&2
        return 2
    fi
    for i in 1 2 3; do
        if e2e_probe_ask "$@"; then
            out=$e2e_probe_answer
        else
            [ -n "$err" ] || err=$(kv_test_tmp)
            out=$("$WINE" "$KV_PROBE" "$@" 2>"$err"; printf '\n%s' "$?")
        fi
        rc=${out##*$'\n'}
        out=${out%$'\n'*}
        case "$rc" in
            0 | 2) break ;;
            1) [ "$query" = 1 ] && [ "$i" -lt 3 ] || break
               echo "probe $*: not there, once more" >&2
               sleep 0.2 ;;
            *) echo "probe $1: exit $rc, once more" >&2 ;;
        esac
        # What Wine itself said, if anything, goes with the note.
        [ -n "$err" ] && [ -s "$err" ] && sed 's/^/  wine: /' "$err" >&2
    done
    [ -z "$err" ] || rm -f "$err"
    # Without carriage returns and final line breaks, in the shell itself.
    out=${out//$'\r'/}
    while [[ "$out" == *$'\n' ]]; do out=${out%$'\n'}; done
    [ -n "$out" ] && printf '%s\n' "$out"
    return "$rc"
}

# The script's one probe process ("kvprobe serve"): a Wine process start costs
# a tenth of a second of CPU, and a script asks hundreds of questions. Both
# FIFOs are opened read-write, by the probe for good and here for each
# question, so that no open waits for the other side.
e2e_probe_pid=""
e2e_probe_start() {
    e2e_probe_dir="$e2e_tmp/.probe"
    mkdir -p "$e2e_probe_dir" && mkfifo "$e2e_probe_dir/in" "$e2e_probe_dir/out" || return 0
    "$WINE" "$KV_PROBE" serve - <>"$e2e_probe_dir/in" 1<>"$e2e_probe_dir/out" 2>/dev/null &
    e2e_probe_pid=$!
}
e2e_probe_stop() {
    [ -n "$e2e_probe_pid" ] || return 0
    printf '0\x1fquit\n' 1<>"$e2e_probe_dir/in"
    e2e_wait_gone "$e2e_probe_pid" 10 || kill -9 "$e2e_probe_pid" 2>/dev/null
    e2e_probe_pid=""
}
# e2e_probe_answer: the answer and the exit code as a probe process gives them
# (see probe); exit 1 when there is no probe to ask, it ended, or a word cannot
# go on one line.
# The ID (this shell's, and a random number) skips what a question given up
# on left unread.
e2e_probe_ask() {
    [ -n "$e2e_probe_pid" ] || return 1
    local word id="$BASHPID-$RANDOM" line part="" answer=""
    local request=$id
    for word in "$@"; do
        case "$word" in *$'\n'* | *$'\x1f'*) return 1 ;; esac
        request+=$'\x1f'"$word"
    done
    kill -0 "$e2e_probe_pid" 2>/dev/null || return 1
    printf '%s\n' "$request" 1<>"$e2e_probe_dir/in"
    while :; do
        if ! IFS= read -r -t 5 line; then
            # (Every 5 s without a line: a command may wait much longer, a
            # probe that ended never answers.) A time-out can fall inside a
            # line: what it had read of it is kept.
            part+=$line
            kill -0 "$e2e_probe_pid" 2>/dev/null || return 1
            continue
        fi
        line=$part$line
        part=""
        if [[ "$line" != $'\x1e'* ]]; then
            answer+="$line"$'\n'
            continue
        fi
        line=${line#$'\x1e'}
        if [ "${line%% *}" = "$id" ]; then
            e2e_probe_answer="$answer"$'\n'"${line#* }"
            return 0
        fi
        answer=""
    done <>"$e2e_probe_dir/out"
}

check() {   # name expected actual
    if [ "$2" == "$3" ]; then e2e_passes=$((e2e_passes + 1)); else
        e2e_fails=$((e2e_fails + 1)); printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"
        e2e_explain; fi
}
check_match() {   # name regex actual
    if [[ "$3" =~ $2 ]]; then e2e_passes=$((e2e_passes + 1)); else
        e2e_fails=$((e2e_fails + 1)); printf 'FAIL %s\n  pattern: %s\n  actual:  %q\n' "$1" "$2" "$3"
        e2e_explain; fi
}

# What the program was doing when a check failed: the tail of the client's
# log, the windows on screen, the processes of the program folder, and a
# screenshot of the whole screen kept under the build folder.
e2e_explain() {
    local - shot
    set +e
    shot="$E2E_SHOTS/failed-$(basename "$(dirname "$0")")-$(basename "$0" .sh)-$e2e_fails.png"
    if [ -n "${prog:-}" ]; then
        echo "  the client's log ($prog), last lines:"
        e2e_log | tail -n 12 | sed 's/^/    /'
        echo "  processes of the program folder:"
        e2e_procs | sed 's/^/    /'
    fi
    echo "  windows on screen (handle, pid, class, visible, x y w h, text, program folder):"
    probe windows - | sed 's/^/    /'
    mkdir -p "$E2E_SHOTS"
    if import -display "$DISPLAY" -window root "$shot" 2>/dev/null; then
        echo "  screenshot: $shot"
    else
        echo "  screenshot: none (the display did not answer)"
    fi
}
check_rc() { check "$1" 0 "$2"; }

# Runs to its end also in a script that stops at the first failing command.
e2e_cleanup() {
    local - p
    set +e
    for p in "${e2e_progs[@]}"; do probe kill "$(winpath "$p")" >/dev/null; done
    for p in "${e2e_pids[@]}"; do kill "$p" 2>/dev/null; done
    # What the client leaves in the prefix: the autostart value and the shortcut.
    "$WINE" reg delete 'HKLM\Software\Microsoft\Windows\CurrentVersion\Run' /v Kestavon /f >/dev/null 2>&1
    local d
    while read -r d; do [ -n "$d" ] && probe delete "$d\\物流Vantrel.lnk" >/dev/null; done < <(probe desktops x)
    e2e_probe_stop
    kv_fake_stop
    kv_wineserver_stop
    kv_xvfb_stop
    [ -n "${e2e_tmp:-}" ] && rm -rf "$e2e_tmp"
    e2e_tmp=
}

e2e_begin() {
    kv_wine_prefix
    e2e_tmp=$(kv_test_tmp -d)
    if [ "${E2E_NO_TRAP:-0}" != 1 ]; then
        kv_on_exit e2e_cleanup
    fi
    kv_xvfb_start || exit 1
    if [ "${E2E_OWN_WINESERVER:-0}" = 1 ]; then
        kv_wineserver_start || exit 1
    fi
    e2e_probe_start
    kv_fake_start --feed-interval-ms 0 "$@" || exit 1
    export KV_UPGRADE_MANIFEST_URL="${KV_TEST_BASE}pc/upgrade/upgrade.json"
    export KV_WEB_HOST_BASE="$KV_TEST_BASE" # the insurance notes and terms pages
    export KV_UPGRADE_KILL_SCOPE=dir
    e2e_cleanup_prefix
}

# The autostart value and the shortcut of an earlier run would change what
# the client does; start without them.
e2e_cleanup_prefix() {
    "$WINE" reg delete 'HKLM\Software\Microsoft\Windows\CurrentVersion\Run' /v Kestavon /f >/dev/null 2>&1
    local d
    while read -r d; do [ -n "$d" ] && probe delete "$d\\物流Vantrel.lnk" >/dev/null; done < <(probe desktops x)
}

e2e_prog() {
    prog="$e2e_tmp/$1"
    mkdir -p "$prog"
    cp "$E2E_BIN/Kestavon.exe" "$E2E_BIN/Upwright.exe" "$E2E_BIN/area.kv" "$prog/"
    cp -r "$E2E_BIN/image" "$prog/image"
    [ -f "$E2E_BIN/InsuranceOrderDetail.kv" ] && cp "$E2E_BIN/InsuranceOrderDetail.kv" "$prog/" # the policy form
    printf '[DevMode]\r\nBaseUrl=%s\r\n' "$KV_TEST_BASE" > "$prog/Kestavonc.kv"
    progwin=$(winpath "$prog")
    e2e_progs+=("$prog")
}

e2e_ini() {   # section key value
    local file="$prog/Kestavonc.kv"
    node -e '
        const fs = require("fs"); const [file, sec, key, val] = process.argv.slice(1);
        let lines = fs.existsSync(file) ? fs.readFileSync(file, "utf8").split(/\r?\n/) : [];
        if (lines.length && lines[lines.length - 1] === "") lines.pop();
        let start = lines.findIndex((l) => l.trim().toLowerCase() === "[" + sec.toLowerCase() + "]");
        if (start < 0) { lines.push("[" + sec + "]"); start = lines.length - 1; }
        let end = start + 1; while (end < lines.length && !lines[end].startsWith("[")) end++;
        const at = lines.slice(start + 1, end).findIndex((l) => l.split("=")[0].trim().toLowerCase() === key.toLowerCase());
        if (at >= 0) lines[start + 1 + at] = key + "=" + val; else lines.splice(end, 0, key + "=" + val);
        fs.writeFileSync(file, lines.join("\r\n") + "\r\n");' "$file" "$1" "$2" "$3"
}

e2e_ini_value() {   # section key (the first match)
    node -e '
        const fs = require("fs"); const [file, sec, key] = process.argv.slice(1);
        let cur = null;
        for (const l of fs.readFileSync(file, "latin1").split(/\r?\n/)) {
            const m = /^\[(.*)\]\s*$/.exec(l);
            if (m) { cur = m[1].toLowerCase(); continue; }
            const eq = l.indexOf("=");
            if (cur === sec.toLowerCase() && eq > 0 && l.slice(0, eq).trim().toLowerCase() === key.toLowerCase()) {
                process.stdout.write(l.slice(eq + 1)); break; }
        }' "$prog/Kestavonc.kv" "$1" "$2" 2>/dev/null
}

e2e_start() {
    "$WINE" "$progwin\\Kestavon.exe" "$@" >/dev/null 2>&1 &
    client_pid=$!
    e2e_pids+=("$client_pid")
}

e2e_window() {   # ms match...
    probe wait "$1" "dir=$progwin" "${@:2}"
}

# A point of the screen: the middle of the window or of its control ID.
e2e_center() { probe center "$@"; }

# Moves the pointer to X Y and waits until it is there. xdotool's --sync
# waits for a movement, and so for ever when the pointer stands there already
# (a second click on the same spot) or when the point lies off the screen (a
# control of a minimised window): the pointer never gets there, and such a
# move fails.
e2e_move() {   # x y
    local X="" Y="" WIDTH="" HEIGHT=""
    eval "$(xdotool getdisplaygeometry --shell 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=[0-9]+$')"
    if ! [[ "$1" =~ ^[0-9]+$ && "$2" =~ ^[0-9]+$ ]] || [ "$1" -ge "${WIDTH:-0}" ] || [ "$2" -ge "${HEIGHT:-0}" ]; then
        echo "e2e_move: $1 $2 is not on the screen (${WIDTH:-?}x${HEIGHT:-?})" >&2
        return 1
    fi
    eval "$(xdotool getmouselocation --shell 2>/dev/null | grep -E '^[XY]=[0-9]+$')"
    [ "$X" = "$1" ] && [ "$Y" = "$2" ] && return 0
    xdotool mousemove --sync "$1" "$2"
}

e2e_click() {   # hwnd [id]
    local xy
    xy=$(e2e_center "$@") || return 1
    # shellcheck disable=SC2086
    e2e_move $xy && xdotool click 1
}

e2e_type() {   # hwnd id text
    probe settext "$1" "$2" "" >/dev/null
    e2e_click "$1" "$2" || return 1
    sleep 0.2
    xdotool type --delay 30 "$3"
}

e2e_key() { xdotool key --delay 50 "$@"; }

e2e_box() {   # ms [text]
    if [ $# -ge 2 ]; then
        probe wait "$1" "dir=$progwin" class=#32770 ids=65535 "contains=$2"
    else
        probe wait "$1" "dir=$progwin" class=#32770 ids=65535
    fi
}

e2e_answer() { e2e_click "$1" "$2"; }

# One HTTP/1.0 exchange with the service, in the shell itself (a node started
# for each of the scripts' many questions cost more than the questions): the
# body of the answer; exit 0 for status 200.
e2e_http() {   # method path [body]
    local LC_ALL=C # (the length in bytes)
    local host=${KV_TEST_BASE#http://} body=${3:-} fd answer="" status
    host=${host%%/*}
    exec {fd}<>"/dev/tcp/${host%:*}/${host##*:}" || return 1
    printf '%s %s HTTP/1.0\r\nHost: %s\r\nContent-Type: application/json\r\nContent-Length: %s\r\n\r\n%s' \
        "$1" "$2" "$host" "${#body}" "$body" >&"$fd" || true
    IFS= read -r -d '' -u "$fd" answer || true # (to the end: the service closes)
    exec {fd}>&-
    status=${answer#HTTP/* }
    printf '%s' "${answer#*$'\r\n\r\n'}"
    [ "${status%% *}" = 200 ]
}

e2e_control() {   # name [json]
    e2e_http POST "/__control/$1" "${2:-{\}}" >/dev/null
}

# One line per recorded request: {"method","path","status","data",...} as the service recorded it.
e2e_requests() { e2e_http GET "/__control/requests?lines=1&path=${1:-}"; }
# The paths of the recorded requests, in order.
e2e_request_paths() { e2e_requests "${1:-}" | node -e '
    require("readline").createInterface({ input: process.stdin }).on("line", (l) => console.log(JSON.parse(l).path));'; }
# Polls until at least N requests for PATH were recorded (MS milliseconds at most).
e2e_wait_requests() {   # path n ms
    local path=$1 n=$2
    kv_poll "$3" '[ "$(e2e_requests "$path" | grep -c .)" -ge "$n" ]'
}
# Polls until a request for PATH was recorded (MS milliseconds at most).
e2e_wait_request() { e2e_wait_requests "$1" 1 "$2"; }

e2e_log() { cat "$prog"/Log/Log_*.txt 2>/dev/null | iconv -f GBK -t UTF-8 | tr -d '\r'; }
# Polls until the client's log holds TEXT at least N times (MS milliseconds at most).
e2e_wait_log() {   # text n ms
    local text=$1 n=$2
    kv_poll "$3" '[ "$(e2e_log | grep -cF "$text")" -ge "$n" ]'
}

# The page (or other child dialog) below HWND that shows control ID, once it
# does: a page, or a part of one, can come a while after the click or the
# sign-in that brings it (MS milliseconds at most, 20 s by default).
page_of() {   # hwnd id [ms]
    local hwnd=$1 id=$2 control=""
    kv_poll "${3:-20000}" 'control=$(probe find "$hwnd" "$id")' || return 1
    probe parent "$control"
}

e2e_wait_gone() {   # pid [seconds]
    local pid=$1
    kv_poll $((${2:-30} * 1000)) '! kill -0 "$pid" 2>/dev/null'
}

e2e_procs() { probe procs "$progwin"; }
# Polls until $prog has N running processes (seconds at most).
e2e_wait_procs() {   # n seconds
    local n=$1
    kv_poll $(($2 * 1000)) '[ "$(e2e_procs | grep -c .)" = "$n" ]'
}

e2e_snap() {   # name hwnd...
    local name=$1 x0=100000 y0=100000 x1=0 y1=0 h x y w hh
    shift
    mkdir -p "$E2E_SHOTS"
    for h in "$@"; do
        read -r x y w hh < <(probe rect "$h")
        [ -n "${hh:-}" ] || continue
        ((x < 0)) && { w=$((w + x)); x=0; }
        ((y < 0)) && { hh=$((hh + y)); y=0; }
        ((x < x0)) && x0=$x; ((y < y0)) && y0=$y
        ((x + w > x1)) && x1=$((x + w)); ((y + hh > y1)) && y1=$((y + hh))
    done
    ((x1 > x0)) || { echo "e2e_snap: no window for $name" >&2; return 1; }
    import -display "$DISPLAY" -window root -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" +repage "$E2E_SHOTS/$name.png"
    echo "$E2E_SHOTS/$name.png"
}

# Pixels of a picture that have the colour "rrggbb", and the box "x y w h"
# round them.
e2e_count_colour() {   # png rrggbb
    convert "$1" -fill black +opaque "#$2" -fill white -opaque "#$2" -format "%[fx:round(mean*w*h)]" info: 2>/dev/null
}
# Snapshots the windows as NAME until more than MIN pixels have the colour
# (20 s at most, and no longer than the windows are there); prints that
# count, of the last snapshot.
e2e_wait_colour() {   # name rrggbb min hwnd...
    local name=$1 colour=$2 min=$3 n=0 end
    shift 3
    end=$((${EPOCHREALTIME//[!0-9]/} / 1000 + 20000))
    while e2e_snap "$name" "$@" >/dev/null; do
        n=$(e2e_count_colour "$E2E_SHOTS/$name.png" "$colour")
        [ "${n:-0}" -gt "$min" ] && break
        ((${EPOCHREALTIME//[!0-9]/} / 1000 < end)) || break
        sleep 0.2
    done
    echo "${n:-0}"
}
e2e_colour_box() {   # png rrggbb
    convert "$1" -fill black +opaque "#$2" -fill white -opaque "#$2" -trim -format "%X %Y %w %h" info: 2>/dev/null |
        tr -d '+'
}

e2e_end() {
    echo "$e2e_passes passed, $e2e_fails failed"
    [ "$e2e_fails" -eq 0 ]
    exit $?
}
