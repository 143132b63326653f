# shellcheck shell=bash
# Sourced by the scripts that run the real program (tests/tst_executable.sh, tests/tst_install.sh,
# scripts/screenshot and bench/run-performance). It gives them:
# - $work, a scratch directory that goes when the script ends, and with it the program the script
#   started and noted in $pid;
# - a private XDG_RUNTIME_DIR, no D-Bus session bus, the C.UTF-8 locale and UTC;
# - an xdg-open first in PATH that opens no browser: it only notes the time and the address of
#   each opening, one line each, in $work/opened;
# - find_window, which prints the X window id of the program's window once it is shown.
work=$(mktemp -d)
pid=
sandbox_cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    rm -rf "$work"
}
trap sandbox_cleanup EXIT

mkdir "$work/bin"
mkdir -m 700 "$work/runtime"
# The opener hands the address to $BROWSER, as xdg-open does where no desktop is running.
cat > "$work/bin/xdg-open" <<'SCRIPT'
#!/bin/sh
exec "$BROWSER" "$@"
SCRIPT
cat > "$work/bin/browser" <<SCRIPT
#!/bin/sh
printf '%s %s\n' "\$(date +%s.%N)" "\$*" >> "$work/opened"
SCRIPT
chmod +x "$work/bin/xdg-open" "$work/bin/browser"
export PATH="$work/bin:$PATH" BROWSER="$work/bin/browser" XDG_RUNTIME_DIR="$work/runtime"
# An address where no bus listens. Without one, libdbus would reach the desktop's own bus, or
# start one for the X display (dbus-launch --autolaunch) that outlives the script; and Qt's D-Bus
# thread, uninstrumented, hands libdbus's state to the GUI thread unseen by ThreadSanitizer.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/runtime/no-bus"
# A UTF-8 locale whatever the caller has: in the C locale X's text conversions refuse the
# window's Hangul title, and xdotool finds no window by it.
export LC_ALL=C.UTF-8 TZ=UTC
unset LANGUAGE

window_name='^연금복권 추첨기$'

# Prints the program's window, or nothing when none is shown within 10 seconds.
find_window() {
    timeout 10 xdotool search --sync --onlyvisible --name "$window_name" | head -n 1 || true
}
