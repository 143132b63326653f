#!/usr/bin/env bash
# Runs the program's Windows code (windows_probe.exe, built by tst_windows_build.sh) under Wine,
# in a Wine prefix of its own with no display, and checks that:
#  - the opener's ShellExecuteExW reaches Wine's browser bridge, which hands the address to
#    xdg-open, verbatim;
#  - two runs of the generator's seeding draw different digits;
#  - the draw's pauses wait on a high-resolution timer, and a draw's pauses take 11.5 s;
#  - a website timer fires once, and the process then ends as the program ends, with status 0;
#  - with a browser reached by DDE, the end answers the messages it sends while the timer opens
#    through it, waits for a browser that takes 2 s to come up, and abandons one that never does
#    after its limit of 5 s.
# Usage: tst_wine.sh WINDOWS_PROBE WORK_DIR. Exits with 77 (skipped) where Wine cannot run.
set -euo pipefail

probe=$1
work=$2
skip() {
    echo "SKIP: $*"
    exit 77
}

wine=
for candidate in wine64 /usr/lib/wine/wine64 /usr/lib64/wine/wine64 wine; do
    if command -v "$candidate" >/dev/null; then
        wine=$(command -v "$candidate")
        break
    fi
done
[ -n "$wine" ] || skip "Wine is not installed (scripts/install-dependencies test installs wine64)"
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver) ||
    skip "Wine's wineserver is not installed next to $wine"

# A fresh prefix takes most of a gigabyte, so it lives in the build tree, not in /tmp.
rm -rf "$work"
mkdir -p "$work/bin" "$work/home" "$work/runtime" "$work/prefix"
chmod 700 "$work/runtime"
cleanup() {
    cd /
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

# winebrowser runs xdg-open, which hands the address to $BROWSER when it knows no desktop.
cat > "$work/bin/xdg-open" <<'SCRIPT'
#!/bin/sh
exec "$BROWSER" "$@"
SCRIPT
cat > "$work/bin/browser" <<SCRIPT
#!/bin/sh
# One line per opening: the number of arguments, then the address.
printf '%s %s\n' "\$#" "\$*" >> "$work/opened"
SCRIPT
chmod +x "$work/bin/xdg-open" "$work/bin/browser"
# No display: nothing of Wine's shows on the developer's screen, and nothing needs one. Wine's
# menu builder and the .NET and browser-engine installers stay off, and Wine's files stay here.
unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" PATH="$work/bin:$PATH"
export BROWSER="$work/bin/browser"

now() { date +%s.%N; }
elapsed() { awk "BEGIN { printf \"%.2f\", $2 - $1 }"; }
began=$(now)
# One server for every run, so that each run does not start its own. Ended by cleanup, and
# if the test is killed, it ends by itself 10 s after its last program.
"$wineserver" -p10 || skip "wineserver does not start"
timeout 150 "$wine" wineboot -i >"$work/wineboot.log" 2>&1 ||
    skip "Wine cannot make a prefix here: $(tail -c 1500 "$work/wineboot.log")"
echo "Wine prefix made in $(elapsed "$began" "$(now)") s"
# The probe's hidden window needs a display driver: Wine's null one, which shows nothing. Its
# desktop process, which wineboot started without one, ends with the server.
"$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /t REG_SZ /d null /f >/dev/null 2>&1 ||
    skip "Wine's null display driver cannot be chosen"
"$wineserver" -k
"$wineserver" -w
"$wineserver" -p10 || skip "wineserver does not start again"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
openings() { [ -e "$work/opened" ] && wc -l < "$work/opened" || echo 0; }
# Waits up to 20 s for the browser to have been asked $1 times.
await_openings() {
    local tries=0
    while [ "$(openings)" -lt "$1" ] && [ "$tries" -lt 2000 ]; do
        sleep 0.01
        tries=$((tries + 1))
    done
}
# Runs the probe; sets status, and the output in $work/out.txt and $work/err. Wine's shell
# traces the command it runs for an address, which tells that it went to winebrowser.
run_probe() {
    status=0
    WINEDEBUG=-all,trace+exec timeout 60 "$wine" "$probe" "$@" >"$work/out" 2>"$work/err" ||
        status=$?
    tr -d '\r' < "$work/out" > "$work/out.txt"
    grep -v ':trace:exec:' "$work/err" > "$work/complaints" || true
}
check_opened() {
    local count address
    read -r count address < <(sed -n "$1p" "$work/opened")
    echo "the browser got: $address"
    [ "$count" = 1 ] || fail "$2: the browser got $count arguments"
    [ "$address" = "$url" ] || fail "$2: the browser got '$address', not '$url'"
}
check_bridge() {
    grep -q 'execute_from_key executing: .*winebrowser\.exe' "$work/err" ||
        fail "$1: ShellExecuteExW did not run winebrowser"
}
check_quiet() {
    [ -s "$work/complaints" ] && fail "$1 wrote to stderr: $(head -c 1000 "$work/complaints")"
    return 0
}

url='https://morvane.example/%EC%A7%80%EB%8F%84/%ED%8C%9D%EC%97%85?a=1&b=2#%EB%A7%A4%EC%9E%A5'

echo "# the opener reaches the browser through ShellExecuteExW and winebrowser"
run_probe open "$url"
[ "$status" = 0 ] || fail "opening ended with status $status"
check_quiet "opening"
check_bridge "opening"
await_openings 1
[ "$(openings)" = 1 ] || fail "the browser was asked $(openings) times, not once"
[ "$(openings)" = 1 ] && check_opened 1 "opening"

echo "# two runs of the seeding draw different digits"
run_probe seed
first=$(cat "$work/out.txt")
run_probe seed
second=$(cat "$work/out.txt")
echo "digits drawn by two runs: $first, $second"
for digits in "$first" "$second"; do
    [[ $digits =~ ^[0-9]{24}$ ]] || fail "the seeding printed '$digits'"
done
[ "$first" != "$second" ] || fail "two runs drew the same digits: the seeding is predictable"

echo "# the pauses wait on a high-resolution timer, and a draw's pauses last 11.5 s"
# Wine's relay trace names each call into Windows' DLLs, with its arguments and its result;
# of these calls only, or it would run to a million lines.
"$wine" reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /f /d \
    'kernel32.CreateWaitableTimerExW;kernel32.SetWaitableTimer;kernel32.Sleep' \
    >/dev/null 2>&1 || fail "the relay trace cannot be narrowed"
status=0
WINEDEBUG=-all,+relay timeout 60 "$wine" "$probe" pause 100 >/dev/null 2>"$work/relay" ||
    status=$?
[ "$status" = 0 ] || fail "a pause ended with status $status"
timer=$(sed -n 's/.*Ret  KERNEL32\.CreateWaitableTimerExW() retval=\([0-9a-f]*\).*/\1/p' \
    "$work/relay" | head -n 1)
grep -q 'Call KERNEL32\.CreateWaitableTimerExW([0-9a-f]*,[0-9a-f]*,00000002,' "$work/relay" ||
    fail "a pause asked for no high-resolution timer"
[ -n "$timer" ] && [ "$((16#$timer))" != 0 ] || fail "Wine offers no high-resolution timer"
grep -q 'Call KERNEL32\.SetWaitableTimer(' "$work/relay" || fail "the pause set no timer"
# The plain fallback would sleep the pause's 100 ms (0x64).
! grep -q 'Call KERNEL32\.Sleep(00000064)' "$work/relay" ||
    fail "with a high-resolution timer, the pause slept as well"
run_probe pauses
check_quiet "the pauses"
echo "a draw's pauses in ms, least and most over what was asked in ms:"
sed 's/^/  /' "$work/out.txt"
read -r _ total least _ < <(grep "^pause_thread " "$work/out.txt") || total=
if [ -z "$total" ]; then
    fail "no times for pause_thread"
else
    # A draw's pauses are 11.5 s; none is cut short, and a loaded machine adds a little. Pauses
    # that each waited for the next 15.6 ms tick would make 13.0 s.
    awk "BEGIN { exit !($least >= 0) }" || fail "a pause was $least ms short"
    awk "BEGIN { exit !($total >= 11500 && $total <= 12500) }" ||
        fail "a draw's pauses took $total ms, not 11.5 s"
fi

echo "# the website timer fires once, then the process ends with status 0"
started=$(now)
run_probe timer "$url" timer.log
took=$(elapsed "$started" "$(now)")
log=$(tr -d '\r' < "$work/timer.log" 2>/dev/null || true)
echo "timer run: status $status after $took s; its log: ${log//$'\n'/ }"
[ "$status" = 0 ] || fail "the timer run ended with status $status"
# Written without flushing: it arrives only because the end of the process flushes it.
[ "$log" = "$(printf 'waiting\nfired')" ] ||
    fail "the timer run logged '$log', not 'waiting' then 'fired' once"
awk "BEGIN { exit !($took >= 1.0) }" || fail "the process ended after $took s, before the timer's 1 s"
check_quiet "the timer run"
check_bridge "the timer"
await_openings 2
[ "$(openings)" = 2 ] || fail "after the timer the browser was asked $(openings) times in all, not 2"
[ "$(openings)" = 2 ] && check_opened 2 "the timer"

# Registered with a DDE command, as older browsers are: ShellExecuteEx broadcasts to every
# top-level window for the browser's DDE server, then waits for the browser to come up.
slow_openings=$work/slow-opened
register_slow_browser() {
    local browser key value
    browser="Z:$(dirname "$probe")/windows_slow_browser.exe"
    for key in "command=\"${browser//\//\\}\" $1 \"Z:${slow_openings//\//\\}\" \"%1\"" \
        'ddeexec=%1' 'ddeexec\Application=SlowBrowser' 'ddeexec\Topic=WWW_OpenURL'; do
        value=${key#*=}
        key=${key%%=*}
        "$wine" reg add "HKCR\\https\\shell\\open\\$key" /ve /t REG_SZ /d "$value" /f \
            >/dev/null 2>&1 || fail "the browser's $key cannot be registered"
    done
}
slow_openings_made() { [ -e "$slow_openings" ] && tr -d '\r' < "$slow_openings" | wc -l || echo 0; }
# Runs the timer through the DDE browser that takes $1 ms to come up; sets took and status.
run_slow_timer() {
    register_slow_browser "$1"
    started=$(now)
    run_probe timer "$url" timer.log
    took=$(elapsed "$started" "$(now)")
    log=$(tr -d '\r' < "$work/timer.log" 2>/dev/null || true)
    echo "with a browser that takes $1 ms: status $status after $took s; the browser was" \
        "asked $(slow_openings_made) times in all"
    [ "$status" = 0 ] || fail "$2: the timer run ended with status $status"
    [ "$log" = "$(printf 'waiting\nfired')" ] || fail "$2: the timer run logged '$log'"
}

echo "# the end answers the browser's DDE broadcast while the website timer opens through it"
run_slow_timer 0 "a ready DDE browser"
# Unanswered, the broadcast holds the opening until the end's limit abandons it, unsent.
[ "$(slow_openings_made)" = 1 ] || fail "the timer's opening did not reach the DDE browser"

echo "# the end waits for a browser that takes 2 s to come up"
run_slow_timer 2000 "a slow DDE browser"
[ "$(slow_openings_made)" = 2 ] || fail "the timer's opening did not reach the slow browser"
# The timer's 1 s, then the browser's 2 s.
awk "BEGIN { exit !($took >= 3.0) }" || fail "the end came $took s after the start, before the opening was done"

echo "# the end abandons an opening that a hung browser holds, after 5 s"
run_slow_timer 600000 "a hung DDE browser"
[ "$(slow_openings_made)" = 3 ] || fail "the timer's opening did not reach the hung browser"
# Wine's shell gives up on a browser that does not come up after 30 s.
awk "BEGIN { exit !($took >= 5.0 && $took <= 15.0) }" ||
    fail "with a hung browser the process ended after $took s, not 5 s after its end began"

echo "Wine test took $(elapsed "$began" "$(now)") s"
[ "$failures" = 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit "$failures"
