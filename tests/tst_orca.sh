#!/usr/bin/env bash
# Runs the real program with the keyboard alone while the real Orca screen reader listens, and
# checks what Orca sends to speech at each step of a draw, and that the website link is a link
# that Orca can activate.
# Usage: tst_orca.sh PROGRAM WEBSITE_URL, with DISPLAY set (xvfb-run). Exits 77 when Orca cannot
# run here.
set -euo pipefail

program=$1
website_url=$2
skip() {
    echo "SKIP: $*"
    exit 77
}

# Orca's own Python, not whichever python3 comes first on PATH.
python=/usr/bin/python3
for tool in orca speech-dispatcher dbus-run-session xdotool script "$python"; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
"$python" -c 'import pyatspi, speechd' 2>/dev/null || skip "Orca's Python modules are missing"
[ -x /usr/lib/speech-dispatcher-modules/sd_dummy ] ||
    skip "speech-dispatcher's dummy output is missing"

# Everything runs in a D-Bus session of its own, with a home and runtime directory of its own,
# and a browser opener that only notes each opening.
if [ -z "${LOTTERY_ORCA_SESSION:-}" ]; then
    # shellcheck source=SCRIPTDIR/../scripts/lib/sandbox.sh
    source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/sandbox.sh"
    mkdir "$work/home"
    status=0
    env LOTTERY_ORCA_SESSION="$work" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
        XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache" \
        GSETTINGS_BACKEND=memory dbus-run-session -- "$0" "$@" \
        2> >(grep -v -e 'Failed to set fd limit' -e 'ctivat' >&2) || status=$?
    exit "$status"
fi

work=$LOTTERY_ORCA_SESSION
log=$work/orca.log
pid=
orca_pid=
focus_pid=
# Ends a process this test started, waiting up to 5 s for it to go before it is killed.
stop() {
    kill "$1" 2>/dev/null || return 0
    timeout 5 tail --pid="$1" -f /dev/null || kill -9 "$1" 2>/dev/null
    return 0
}
cleanup() {
    [ -z "$pid" ] || stop "$pid"
    [ -z "$orca_pid" ] || stop "$orca_pid"
    [ -z "$focus_pid" ] || stop "$focus_pid"
    # Orca's speech client started it; it does not end with the D-Bus session.
    local speechd_pid
    speechd_pid=$(cat "$XDG_RUNTIME_DIR/speech-dispatcher/pid" 2>/dev/null) || true
    [ -z "$speechd_pid" ] || stop "$speechd_pid"
}
trap cleanup EXIT

# Speech goes through speech-dispatcher to its dummy output, which plays into ALSA's null device.
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher"
cat > "$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<CONF
LogLevel 3
LogDir "$work"
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
AudioOutputMethod "alsa"
AudioALSADevice "null"
CONF

# shellcheck source=shell_support.sh
. "$(dirname "$0")/shell_support.sh"

# Orca speaks in the language of its locale, and says the roles in Korean only in a Korean one:
# made here, outside the machine's locales, when the machine has none.
orca_locale=(LC_ALL=ko_KR.UTF-8 LANGUAGE=ko)
if [ "$(LC_ALL=ko_KR.UTF-8 locale charmap 2>/dev/null)" != UTF-8 ]; then
    if [ ! -f /usr/share/i18n/locales/ko_KR ] || ! command -v localedef >/dev/null; then
        skip "no Korean locale, and none can be made (Debian: locales)"
    fi
    mkdir -p "$work/locales"
    localedef -i ko_KR -f UTF-8 "$work/locales/ko_KR.UTF-8" >/dev/null 2>&1 ||
        [ -f "$work/locales/ko_KR.UTF-8/LC_CTYPE" ] || skip "localedef cannot make ko_KR.UTF-8"
    orca_locale+=(LOCPATH="$work/locales")
fi

wait_until() {
    local deadline
    deadline=$(awk "BEGIN { printf \"%.3f\", $(now) + $1 }")
    shift
    while less_than "$(now)" "$deadline"; do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

# Two requests to the X server through libX11: "keycode NAME" prints the keycode of a keysym;
# "focus-root FILE" gives the root window the input focus, then creates FILE and stays connected
# until the server goes.
x11_requests=$(
    cat <<'PY'
import ctypes, pathlib, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XStringToKeysym.restype = ctypes.c_ulong
x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
display = x.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
if sys.argv[1] == "keycode":
    print(x.XKeysymToKeycode(display, x.XStringToKeysym(sys.argv[2].encode())))
else:
    x.XSetInputFocus(display, x.XDefaultRootWindow(display), 1, 0)  # RevertToPointerRoot
    x.XSync(display, 0)
    pathlib.Path(sys.argv[2]).touch()
    event = ctypes.create_string_buffer(192)
    while True:  # no event comes; Xlib ends the process when the connection does
        x.XNextEvent(display, event)
PY
)
x11() { "$python" -c "$x11_requests" "$@"; }

# at-spi2-core's X11 device, which Orca 46 and later read keys from, grabs Orca's keys on the
# window with the X focus. Without a window manager that is at first PointerRoot, no window:
# every grab fails, and Orca, its Insert grab refused, has no Orca key. The root window holds the
# focus until the program's window takes it; as the X server gives PointerRoot back when its
# last client leaves, the helper stays connected to the end.
"$python" -c "$x11_requests" focus-root "$work/focused" &
focus_pid=$!
wait_until 30 test -e "$work/focused" || { fail "the root window did not get the X focus"; exit 1; }
# xdotool 3.20160805 presses Alt with the keys of XKB type CTRL+ALT (F1 to F12 and the keypad's
# / * - +) where xkeyboard-config maps their first level to Alt as well as to no modifier (2.48
# of Debian testing does, 2.42 of Debian 13 does not); Orca then gets Alt+KP_Divide. By keycode
# xdotool presses the key alone.
kp_divide=$(x11 keycode KP_Divide)
kp_add=$(x11 keycode KP_Add)

# Orca will not start while pgrep finds another process named orca of the user's, anywhere on
# the machine: another run of this test, or the user's own screen reader. The pgrep Orca finds
# first on its PATH names only the Orcas of this test's session, which has its own D-Bus
# session and X display.
real_pgrep=$(command -v pgrep) || skip "pgrep is not installed"
mkdir "$work/orca-bin"
cat > "$work/orca-bin/pgrep" <<SCRIPT
#!/bin/sh
for found in \$('$real_pgrep' "\$@"); do
    tr '\\0' '\\n' < /proc/\$found/environ 2>/dev/null |
        grep -q -x -F 'LOTTERY_ORCA_SESSION=$work' && echo "\$found"
done
exit 0
SCRIPT
chmod +x "$work/orca-bin/pgrep"

# Orca writes its debug log to a file in large blocks, but to a terminal line by line: it gets
# a terminal of its own, which script(1) copies to the log as it goes.
env "${orca_locale[@]}" PATH="$work/orca-bin:$PATH" script -q -f -c "echo \$\$ > '$work/orca.pid'; \
    exec orca --debug-file /dev/tty > '$work/orca.out' 2>&1" "$log" > /dev/null < /dev/null &
orca_terminal=$!
# What Orca has sent to speech, one utterance a line: after line $1 of the log, up to line $2.
# Orca 51 writes a long voice over the lines that follow, from the "{" on.
spoken_after() {
    sed -n "$(($1 + 1)),${2:-\$}p" "$log" | tr -d '\r' |
        sed -n "s/^[0-9:.]* - SPEECH OUTPUT: '\(.*\)'\( *{.*\| voice=.*\|None\)\?$/\1/p"
}
lines() { wc -l < "$log"; }
# Waits up to $3 seconds for speech after line $1 that matches the extended regex $2.
wait_for_speech() { wait_until "$3" spoken_matches "$1" "$2"; }
spoken_matches() { spoken_after "$1" | tr '\n' ' ' | grep -q -E "$2"; }

# Up once it speaks; gone when its terminal has ended.
orca_up_or_gone() { spoken_matches 0 . || ! kill -0 "$orca_terminal" 2>/dev/null; }
started_at=$(now)
wait_until 60 orca_up_or_gone || true
if ! spoken_matches 0 .; then
    if kill -0 "$orca_terminal" 2>/dev/null; then
        fail "Orca said nothing within 60 s: $(head -c 2000 "$work/orca.out")"
    else
        fail "Orca ended without a word: $(head -c 2000 "$work/orca.out")"
    fi
    exit 1
fi
orca_pid=$(cat "$work/orca.pid")
echo "Orca is up after $(elapsed "$started_at" "$(now)") s"

# Each step: keys, then the speech Orca must send for them, said before the next step begins.
step_start=0
step() {
    local name=$1 expected=$2 timeout=$3
    shift 3
    step_start=$(lines)
    [ $# = 0 ] || xdotool key --delay 50 "$@"
    if ! wait_for_speech "$step_start" "$expected" "$timeout"; then
        fail "$name: Orca did not say /$expected/ within $timeout s"
    fi
    echo "# $name: $(spoken_after "$step_start" | sed "s/.*/'&'/" | tr '\n' ' ')"
}

env LANG=C.UTF-8 "$program" > "$work/program.out" 2>&1 &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^연금복권 추첨기$' | head -n 1) ||
    true
[ -n "$window" ] || { fail "no window appeared: $(head -c 2000 "$work/program.out")"; exit 1; }
xdotool windowfocus --sync "$window"

step "start-up" "추첨 시작" 20
# How Orca says that the focus is on 추첨 시작, with the role in Orca's language.
start_focused=$(spoken_after "$step_start" | grep -m 1 '^추첨 시작') || true
step "Tab" "종료" 10 Tab
link_text="Morvane 찾기 홈페이지: $website_url"
step "Tab" "Morvane 찾기" 10 Tab
link_spoken=$(spoken_after "$step_start")
grep -q -F "$link_text 링크" <<< "$link_spoken" ||
    fail "the link is not said as a link: $link_spoken"
grep -q -x -F "$website_url" <<< "$link_spoken" && fail "the address is said twice: $link_spoken"

# Each way of activating the link opens the website once: each waits for an opening of its own,
# and the count is checked again once Orca has said the next step.
openings() { [ -e "$work/opened" ] && wc -l < "$work/opened" || echo 0; }
test_openings() { [ "$(openings)" -ge "$1" ]; }
activate() {
    local name=$1 before
    shift
    before=$(openings)
    step_start=$(lines)
    "$@" || fail "$name: $* failed"
    wait_until 15 test_openings $((before + 1)) || fail "$name: the website was not opened"
    echo "# $name: $(spoken_after "$step_start" | sed "s/.*/'&'/" | tr '\n' ' ')"
}
# The way a focused link is activated from the keyboard: Orca passes Return on to the program.
activate "Return on the link" xdotool key Return
# Orca's own command for a click on the focus: keypad slash. Orca 43 and 48 click the mouse in
# the middle of the link; Orca 51 performs its press action instead.
activate "Orca's left click (keypad slash)" xdotool key "$kp_divide"
# The link's first action, which Orca performs for a braille display's routing key over it.
first_action() {
    "$python" - "$link_text" <<'PY'
import sys
import pyatspi
for app in pyatspi.Registry.getDesktop(0):
    if app and app.name == "pension-lottery":
        link = pyatspi.findDescendant(app, lambda o: o.getRole() == pyatspi.ROLE_LINK)
        assert link and link.name == sys.argv[1], link and link.name
        action = link.queryAction()
        print("the link's actions:", [action.getName(i) for i in range(action.nActions)])
        action.doAction(0)
PY
}
activate "the link's first action" first_action
step "Tab" "추첨 시작" 10 Tab
[ "$(openings)" = 3 ] || fail "$(openings) openings for three activations of the link"
step "Shift+Tab" "Morvane 찾기" 10 shift+Tab
step "Shift+Tab" "종료" 10 shift+Tab
step "Shift+Tab" "추첨 시작" 10 shift+Tab

result_pattern='[1-9]조( [0-9]){6}'
step "Space on 추첨 시작" "추첨 중" 10 space
draw_start=$step_start
# The whole draw takes about 11.5 s; the sanitizers' builds are slower.
step "end of the draw" "다시 추첨.*$result_pattern" 45
draw_end=$step_start
during_draw=$(spoken_after "$draw_start" "$draw_end")
grep -q '종료' <<< "$during_draw" && fail "the focus fell to 종료 during the draw: $during_draw"
grep -q '[0-9]' <<< "$during_draw" && fail "spins were spoken during the draw: $during_draw"

# Orca's own keys stay Orca's: keypad Enter is Where Am I.
step "keypad Enter (Where Am I)" "다시 추첨.*$result_pattern" 10 KP_Enter
orca_keys=$step_start
on_finish=$(spoken_after "$draw_end" "$orca_keys")
[ "$(grep -c -E "$result_pattern" <<< "$on_finish")" = 1 ] ||
    fail "the result was not spoken exactly once at the end of the draw: $on_finish"
result=$(grep -o -E "$result_pattern" <<< "$on_finish" | head -n 1) || true

# Orca's "speak entire window" (flat review): keypad plus twice.
step "flat review of the window" "종료.*Morvane 찾기" 20 "$kp_add" "$kp_add"
review=$(spoken_after "$step_start")
jo_line=$(grep -x -E '[1-9] 조|조 [1-9]' <<< "$review") || fail "flat review has no group line"
digit_line=$(grep -x -E '[0-9]( [0-9]){5}' <<< "$review") || fail "flat review has no digit line"
[ "${result%%조*}" = "${jo_line//[^0-9]/}" ] || fail "flat review reads '$jo_line' for $result"
[ "${result#*조 }" = "$digit_line" ] || fail "flat review reads '$digit_line' for $result"
grep -q '조 조' <<< "$review" && fail "flat review says 조 twice"

# Orca+keypad Enter: the window's title. The keypad plus between keeps it from counting as a
# second press of keypad Enter.
step "Orca+keypad Enter (title)" "연금복권 추첨기" 10 Insert+KP_Enter
# Return still presses the button. Had an Orca key pressed it, the focus would have moved to
# 추첨 시작 before.
step "Return on 다시 추첨" "추첨 시작" 10 Return
after_orca_keys=$(spoken_after "$orca_keys" "$step_start")
[ -n "$start_focused" ] && grep -q -x -F "$start_focused" <<< "$after_orca_keys" &&
    fail "an Orca key pressed 다시 추첨"

step "Tab" "종료" 10 Tab
step_start=$(lines)
xdotool key Return
timeout 10 tail --pid="$pid" -f /dev/null || fail "Return on 종료 did not end the program"
status=0
wait "$pid" || status=$?
pid=
[ "$status" = 0 ] || fail "the program ended with status $status"
echo "# Return on 종료: $(spoken_after "$step_start" | sed "s/.*/'&'/" | tr '\n' ' ')"
# The three activations of the link, and one opening a second after the draw.
[ "$(openings)" = 4 ] || fail "$(openings) openings of the website, not 4"

echo "the Orca test took $(elapsed "$started_at" "$(now)") s"
[ "$failures" = 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit "$failures"
