#!/usr/bin/env bash
# The policy dialog's "打印" under Wine to a PDF printer of a CUPS scheduler
# started here (its own socket, spool and configuration; nothing of the
# machine's printing is touched). The printed PDF is turned into a picture
# with pdftoppm and its pixels checked: white margins at the offset, the
# form's title in ink, the policy number in red.
set -u
for tool in /usr/sbin/cupsd lpadmin pdftoppm convert; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is missing (scripts/bootstrap installs it)"; exit 77; }
done
ppd=lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd
[ -f /usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd ] || { echo "SKIP: cups-filters' PDF printer is missing"; exit 77; }

tmp=$(mktemp -d)
cupsd_pid=""
finish() {
    [ -n "$cupsd_pid" ] && kill "$cupsd_pid" 2>/dev/null && wait "$cupsd_pid" 2>/dev/null
    rm -rf "$tmp"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
mkdir -p "$tmp"/{etc/ppd,spool/tmp,cache,log,state,out}
# the filters run as the scheduler's user (lp): they pass through and write temporary files here
chmod 755 "$tmp"
chmod 1777 "$tmp/spool/tmp" "$tmp/out"
cat > "$tmp/etc/cupsd.conf" <<CONF
Listen $tmp/cups.sock
LogLevel warn
WebInterface No
Browsing Off
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
CONF
cat > "$tmp/etc/cups-files.conf" <<CONF
ServerRoot $tmp/etc
RequestRoot $tmp/spool
TempDir $tmp/spool/tmp
CacheDir $tmp/cache
StateDir $tmp/state
ServerBin /usr/lib/cups
DataDir /usr/share/cups
AccessLog $tmp/log/access_log
ErrorLog $tmp/log/error_log
PageLog $tmp/log/page_log
FileDevice Yes
CONF
export CUPS_SERVER="$tmp/cups.sock"
/usr/sbin/cupsd -f -c "$tmp/etc/cupsd.conf" -s "$tmp/etc/cups-files.conf" &
cupsd_pid=$!
# lpstat -r ends with 0 whether or not the scheduler runs: read what it says
# (in English: the tests run under a Chinese locale)
running() { [ -S "$tmp/cups.sock" ] && [ "$(LC_ALL=C LANG=C lpstat -r 2>/dev/null)" = "scheduler is running" ]; }
end=$((SECONDS + 20)) # (bounded by the clock, as every wait here)
until running || ((SECONDS >= end)); do sleep 0.1; done
running || { echo "FAIL: the scheduler did not start"; cat "$tmp/log/error_log" 2>/dev/null; exit 1; }
printer=KvPolicyPdf
pdf="$tmp/out/page.pdf"
lpadmin -p "$printer" -E -v "file://$pdf" -m "$ppd" 2>"$tmp/lpadmin.err" || {
    echo "FAIL: lpadmin"; cat "$tmp/lpadmin.err"; tail -5 "$tmp/log/error_log" 2>/dev/null; exit 1; }

out=$(KV_PRINTER=$printer KV_NEED_FAKE=1 KV_NEED_X11=1 "$KV_SOURCE_DIR/scripts/wine-run" \
    "$KV_BUILD_DIR/bin/test_services_ui.exe" --gtest_also_run_disabled_tests \
    --gtest_filter='*DISABLED_PrintToPrinter' 2>&1 | tr -d '\r')
echo "$out" | grep -E '^\[ +(OK|FAILED) +\]|Failure' || true
echo "$out" | grep -q '^PRINTED$' || { echo "FAIL: the test program did not print"; echo "$out" | tail -20; exit 1; }

end=$((SECONDS + 60))
until { [ -s "$pdf" ] && [ -z "$(lpstat -o 2>/dev/null)" ]; } || ((SECONDS >= end)); do sleep 0.2; done
[ -s "$pdf" ] || { echo "FAIL: no page came out of the printer"; tail -5 "$tmp/log/error_log"; exit 1; }
pdftoppm -r 100 -png -singlefile "$pdf" "$tmp/page" || { echo "FAIL: pdftoppm"; exit 1; }
page="$tmp/page.png"
read -r W H < <(identify -format '%w %h' "$page")

fails=0 passes=0
# count RECT FX: pixels of RECT (WxH+X+Y) for which FX holds
count() { convert "$page" -crop "$1" +repage -fx "$2" -format '%[fx:round(mean*w*h)]' info:; }
check() { # name condition
    if eval "$2"; then passes=$((passes + 1)); else fails=$((fails + 1)); echo "FAIL $1 ($2)"; fi
}
ink='(r+g+b)/3<0.8'
red='r-g>0.15&&r-b>0.15'
check "one page" "[ $(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/{print $2}') = 1 ]"
# the offset (30, 40) of the printer's units leaves the left and top edge white
check "white left edge" "[ $(count 2x${H}+0+0 "$ink") -eq 0 ]"
check "white top edge" "[ $(count ${W}x2+0+0 "$ink") -eq 0 ]"
# the form's title in the upper tenth, the red policy number right of the middle below it
check "title ink" "[ $(count $((W * 6 / 10))x$((H / 12))+$((W / 5))+$((H / 20)) "$ink") -gt 20 ]"
check "red policy number" "[ $(count $((W * 4 / 10))x$((H / 12))+$((W * 55 / 100))+$((H / 10)) "$red") -gt 3 ]"
# the picture keeps the form's shape: its ink ends well before the bottom of a taller page
check "ink on most of the page" "[ $(count ${W}x$((H / 2))+0+$((H / 2)) "$ink") -gt 50 ]"
echo "$passes passed, $fails failed"
[ "$fails" -eq 0 ]
