#!/usr/bin/env bash
# Runs the real program as a user does, under an X server, with a browser that only records
# what it is asked to open. Usage: tst_executable.sh PROGRAM WEBSITE_URL, with DISPLAY set (xvfb-run)
set -euo pipefail

program=$1
website_url=$2
# shellcheck source=SCRIPTDIR/../scripts/lib/sandbox.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/sandbox.sh"

# shellcheck source=shell_support.sh
. "$(dirname "$0")/shell_support.sh"
openings() { [ -e "$work/opened" ] && wc -l < "$work/opened" || echo 0; }

# Starts the program with options it must ignore (Qt's own among them) and waits for its window.
start_program() {
    rm -f "$work/opened"
    "$program" -platform offscreen --help extra 2> "$work/stderr" &
    pid=$!
    window=$(find_window)
    [ -n "$window" ] || { fail "no window appeared: $(head -c 2000 "$work/stderr")"; exit 1; }
    xdotool windowfocus --sync "$window"
}

# Waits up to $1 seconds for the program to end; sets ended_at and status.
wait_for_end() {
    local deadline
    deadline=$(awk "BEGIN { printf \"%.3f\", $(now) + $1 }")
    while kill -0 "$pid" 2>/dev/null && less_than "$(now)" "$deadline"; do sleep 0.01; done
    ended_at=$(now)
    if kill -0 "$pid" 2>/dev/null; then
        status=timeout
    else
        status=0
        wait "$pid" || status=$?
    fi
    pid=
}

check_silent() {
    [ -s "$work/stderr" ] && fail "$1: the program printed: $(head -c 2000 "$work/stderr")"
    return 0
}

echo "# it starts and shows its window"
start_program
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/ *Geometry: //p')
[ "$geometry" = 600x500 ] || fail "window is $geometry, not 600x500"
# What X window managers draw from: the Motif hints' functions and decorations (the second and
# third numbers) offer no maximising (0x10 and 0x40).
hints=$(xprop -id "$window" _MOTIF_WM_HINTS | sed -n 's/^_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = //p')
echo "Motif hints: $hints"
IFS=', ' read -r _ functions decorations _ <<< "$hints"
[ -n "$decorations" ] && (( (functions & 0x10) == 0 && (decorations & 0x40) == 0 )) ||
    fail "the window offers maximising to X window managers: _MOTIF_WM_HINTS = $hints"

echo "# exit during a draw ends the program at once and opens nothing"
xdotool key space # the start button has the focus
sleep 2           # well inside the draw
xdotool key space # the window holds the focus; nothing happens
xdotool key Tab space # the exit button is the one Tab reaches
pressed_at=$(now)
wait_for_end 5
exit_time=$(elapsed "$pressed_at" "$ended_at")
echo "exit during a draw: ${exit_time} s, status $status"
[ "$status" = 0 ] || fail "status $status after exit during a draw"
less_than "$exit_time" 1.0 || fail "exit during a draw took ${exit_time} s"
[ "$(openings)" = 0 ] || fail "the website opened after exit during a draw"
check_silent "exit during a draw"

echo "# exit right after a finished draw still opens the website once, then ends"
# The draw takes 11.5 s and the website opens 1.0 s later: exit in the middle of that second. From
# outside the draw's end cannot be seen, so a slow machine may still be drawing when exit is
# pressed; then the program ends at once, opening nothing, and the exit comes later next time.
status=
for exit_after in 12.0 12.3 12.45; do
    start_program
    xdotool key space
    started_at=$(now)
    while less_than "$(elapsed "$started_at" "$(now)")" "$exit_after"; do sleep 0.01; done
    [ "$(openings)" = 0 ] || { fail "the website opened before exit at $exit_after s"; break; }
    xdotool key Tab space # from the reset button to the exit button
    pressed_at=$(now)
    timeout 2 sh -c "while xdotool search --onlyvisible --name '$window_name' >/dev/null; do sleep 0.01; done" ||
        fail "the window stayed after exit"
    hidden_at=$(now)
    wait_for_end 5
    [ "$(openings)" = 0 ] && less_than "$(elapsed "$pressed_at" "$ended_at")" 0.5 || break
    echo "exit at $exit_after s came during the draw: the machine is slow, exit later"
done
[ "$status" = 0 ] || fail "status $status after exit following a draw"
[ "$(openings)" = 1 ] || fail "$(openings) openings after a finished draw, not 1"
if [ "$(openings)" = 1 ]; then
    read -r opened_at url < "$work/opened"
    [ "$url" = "$website_url" ] || fail "opened '$url'"
    echo "exit $exit_after s after start;" \
        "window gone $(elapsed "$pressed_at" "$hidden_at") s after exit;" \
        "website opened $(elapsed "$started_at" "$opened_at") s after start;" \
        "process ended $(elapsed "$opened_at" "$ended_at") s after the opening"
    less_than "$(elapsed "$opened_at" "$ended_at")" 0.5 || fail "the process lingered after the opening"
    less_than "$pressed_at" "$opened_at" || fail "the website opened before exit was pressed"
fi
check_silent "exit after a draw"

[ "$failures" = 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit "$failures"
