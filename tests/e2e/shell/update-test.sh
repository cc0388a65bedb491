#!/usr/bin/env bash
# The whole update loop: a core file out of date on the web host makes the
# client start Upwright.exe and quit; the updater replaces the file and starts
# the client again, which signs in. Also the Restart mark of the settings file.
. "$KV_SOURCE_DIR/tests/e2e/lib/harness.sh"
. "$KV_SOURCE_DIR/tests/e2e/shell/signin.sh"
e2e_begin
digest() { md5sum < "$1" | cut -d' ' -f1; }

# ---- a core file out of date ------------------------------------------------------------
e2e_prog core
serve="$e2e_tmp/serve/Kestavon"
mkdir -p "$serve/data"
printf 'core v2' > "$serve/data/core.txt"
printf '%s' '{"versions":{"MainVersion":"1.42"},"data/core.txt":{"bCoreFile":true}}' > "$e2e_tmp/serve/flags.json"
mkdir -p "$prog/data"
printf 'core v1' > "$prog/data/core.txt"
e2e_control upgrade "{\"dir\":\"$serve\",\"flags\":\"$e2e_tmp/serve/flags.json\"}"
e2e_start
first=$client_pid
e2e_wait_gone "$first" 60; check_rc "core: the client quits for the updater" $?
login=$(login_window); check_rc "core: the client is back with its login dialog" $?
check "core: the file was replaced" "$(digest "$serve/data/core.txt")" "$(digest "$prog/data/core.txt")"
check "core: Restart was reset" "0" "$(e2e_ini_value general Restart)"
check "core: no login error of the first copy" "0" "$(probe count "dir=$progwin" class=#32770 ids=65535)"
check "core: one copy runs" "1" "$(e2e_procs | grep -c .)"
check_match "core: started by the updater without arguments" '^[0-9]+'$'\t''("[^"]*"|[^ ]*)$' "$(e2e_procs)"
sms_login "$login" 13800138000 1234
main=$(main_window); check_rc "core: and signs in" $?
check "core: the order of requests (repeats folded)" \
    "$(printf '%s\n' /pc/upgrade/upgrade.json /pc/upgrade/Kestavon/data/core.txt /pc/upgrade/upgrade.json \
        /auth/verify /auth/session)" \
    "$(e2e_request_paths | grep -E '^/(pc/upgrade|auth/verify|auth/session)' | uniq)"
probe kill "$progwin"

# ---- the Restart mark: the updater first, no login dialog of this copy ------------------
e2e_prog mark
e2e_control reset
printf 'readme v2' > "$serve/readme.txt"
printf 'readme v1' > "$prog/readme.txt"
e2e_control upgrade "{\"dir\":\"$serve\",\"flags\":\"$e2e_tmp/serve/flags.json\"}"
e2e_ini general Restart 1
e2e_start
first=$client_pid
e2e_wait_gone "$first" 60; check_rc "mark: the client quits for the updater" $?
check "mark: it asked for no login" "" "$(e2e_request_paths /auth)"
login=$(login_window); check_rc "mark: the updater starts the client again" $?
check "mark: Restart is 0 now" "0" "$(e2e_ini_value general Restart)"
check "mark: the updater brought the folder up to date" "readme v2" "$(cat "$prog/readme.txt")"
check "mark: the first request of the new copy is its update check" "/pc/upgrade/upgrade.json" \
    "$(e2e_request_paths | tail -n 1)"

e2e_end
