#!/usr/bin/env python3
"""Runs the real program on Wayland under mutter, GNOME's compositor, headless with one virtual
monitor, on a D-Bus session of its own. Mutter's remote-desktop interface plays the user; where
the pointer is on the window comes from the program's own protocol trace.

Usage: tst_wayland_mutter.py MUTTER DBUS_DAEMON PROGRAM
Exits 77 (skipped) when mutter cannot run here.
"""
import os
import re
import subprocess
import sys
import tempfile
import time

from polling import wait_until

SKIPPED = 77
if os.environ.get("TST_WAYLAND_SKIP"):
    print(f"SKIP: {os.environ['TST_WAYLAND_SKIP']}")
    sys.exit(SKIPPED)
try:
    from gi.repository import Gio, GLib
except ImportError:
    print("SKIP: Python's GObject introspection (python3-gi) is missing")
    sys.exit(SKIPPED)

BUTTON_LEFT, KEY_TAB, KEY_SPACE = 0x110, 15, 57
# Qt's own title bar, as in tst_wayland.py: its maximize button's centre is 40 pixels left of
# the right edge, 15 pixels down.
MAXIMIZE = (606 - 40, 15)
FRAME = "606, 533"  # the 600x500 window with Qt's title bar and frame

mutter_path, dbus_daemon, program = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3])
work = tempfile.mkdtemp(prefix="tst_wayland_mutter.")
runtime = os.path.join(work, "runtime")
os.mkdir(runtime, 0o700)
bus_address = f"unix:path={work}/bus"
environment = {key: value for key, value in os.environ.items()
               if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                              "QT_WAYLAND_DECORATION", "XDG_CURRENT_DESKTOP")}
# A browser that opens nothing, should a key reach the link.
os.mkdir(os.path.join(work, "bin"))
with open(os.path.join(work, "bin", "xdg-open"), "w") as script:
    script.write("#!/bin/sh\n")
os.chmod(os.path.join(work, "bin", "xdg-open"), 0o755)
environment.update(XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(work, "config"),
                   DBUS_SESSION_BUS_ADDRESS=bus_address,
                   PATH=os.path.join(work, "bin") + ":" + os.environ["PATH"])
processes = []
failures = []


def fail(message):
    print(f"FAIL: {message}", flush=True)
    failures.append(message)


def finish(status):
    for process in reversed(processes):
        if process.poll() is None:
            process.kill()
            process.wait()
    subprocess.run(["rm", "-rf", work], check=False)
    sys.exit(status)


def start(command, output, **extra):
    with open(os.path.join(work, output), "w") as file:
        process = subprocess.Popen(command, env=dict(environment, **extra),
                                   stdin=subprocess.DEVNULL, stdout=file, stderr=file)
    processes.append(process)
    return process


def tail(name, count=2000):
    with open(os.path.join(work, name), errors="replace") as file:
        return file.read()[-count:]


start([dbus_daemon, "--session", "--nofork", f"--address={bus_address}"], "dbus.log")
if not wait_until(lambda: os.path.exists(f"{work}/bus"), 10):
    print(f"SKIP: no D-Bus session bus:\n{tail('dbus.log')}")
    finish(SKIPPED)
mutter = start([mutter_path, "--headless", "--wayland", "--no-x11", "--virtual-monitor",
                "1024x768", "--wayland-display=wayland-tst"], "mutter.log")
if not wait_until(lambda: os.path.exists(f"{runtime}/wayland-tst") or
                  mutter.poll() is not None, 20) or mutter.poll() is not None:
    print(f"SKIP: mutter does not run headless here:\n{tail('mutter.log')}")
    finish(SKIPPED)

lottery = start([program], "program.stderr", WAYLAND_DISPLAY="wayland-tst",
                QT_QPA_PLATFORM="wayland", WAYLAND_DEBUG="client")


def protocol():
    return tail("program.stderr", 10**8)


def requests(pattern):
    return re.findall(r"-> xdg_(?:toplevel|surface)#\d+\." + pattern, protocol())


if not wait_until(lambda: re.search(r"xdg_toplevel#\d+\.configure\(606, 533,", protocol()) or
                  lottery.poll() is not None, 30):
    fail(f"mutter did not show the window at 606x533:\n{tail('program.stderr')}")
    finish(1)

bus = Gio.DBusConnection.new_for_address_sync(
    bus_address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
    Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)


def call(path, interface, method, arguments=None, signature=None):
    return bus.call_sync("org.gnome.Mutter.RemoteDesktop", path, interface, method,
                         GLib.Variant(signature, arguments) if signature else None, None,
                         Gio.DBusCallFlags.NONE, -1, None)


session = call("/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop",
               "CreateSession").unpack()[0]
SESSION = "org.gnome.Mutter.RemoteDesktop.Session"
call(session, SESSION, "Start")


def pointer():
    """Where the program last saw the pointer on its window."""
    places = re.findall(r"wl_pointer#\d+\.(?:enter\(\d+, wl_surface#\d+|motion\(\d+), "
                        r"([\d.]+), ([\d.]+)\)", protocol())
    return tuple(float(value) for value in places[-1]) if places else None


def move_to(x, y):
    """Pushes the pointer into the monitor's top left corner, then to x, y of the monitor."""
    seen = len(re.findall(r"wl_pointer#\d+\.(?:enter|motion)\(", protocol()))
    call(session, SESSION, "NotifyPointerMotionRelative", (-5000.0, -5000.0), "(dd)")
    call(session, SESSION, "NotifyPointerMotionRelative", (float(x), float(y)), "(dd)")
    wait_until(lambda: len(re.findall(r"wl_pointer#\d+\.(?:enter|motion)\(", protocol())) >
               seen, 5)


def button(pressed):
    call(session, SESSION, "NotifyPointerButton", (BUTTON_LEFT, pressed), "(ib)")


def key(code):
    """Presses and releases the key, again while the program sees no press of it: mutter's
    virtual keyboard takes a moment after its first key, and the window may get the keyboard
    only with the key already down."""
    def presses():
        return len(re.findall(rf"wl_keyboard#\d+\.key\(\d+, \d+, {code}, 1\)", protocol()))
    seen = presses()
    for _ in range(5):
        for pressed in (True, False):
            call(session, SESSION, "NotifyKeyboardKeycode", (code, pressed), "(ub)")
        if wait_until(lambda: presses() > seen, 2):
            return
    fail(f"the program saw no key {code}")


def check_running(moment):
    if lottery.poll() is not None:
        fail(f"{moment}: the program ended with status {lottery.poll()}:\n"
             f"{tail('program.stderr')}")
        finish(1)


def check_size(moment):
    sizes = set(requests(r"set_window_geometry\(0, 0, (\d+, \d+)\)"))
    if sizes != {FRAME}:
        fail(f"{moment}: the program gave its window the sizes {sorted(sizes)}")


def configures():
    return re.findall(r"xdg_toplevel#\d+\.configure\((\d+, \d+),", protocol())


def last_configure():
    sizes = configures()
    return sizes[-1] if sizes else None


print("# the window, found through the pointer", flush=True)
# Mutter's virtual pointer takes a moment after the session starts.
if not wait_until(lambda: move_to(512, 384) or pointer(), 10, step=0):
    fail("the pointer in the middle of the monitor is not on the window")
    finish(1)
origin = (512 - pointer()[0], 384 - pointer()[1])
print(f"window at {origin}")

print("# the maximize button, twice, changes nothing", flush=True)
for count in (1, 2):
    before = len(configures())
    move_to(origin[0] + MAXIMIZE[0], origin[1] + MAXIMIZE[1])
    button(True)
    button(False)
    if not wait_until(lambda: len(requests(r"set_maximized\(\)")) == count or
                      lottery.poll() is not None, 10):
        fail(f"click {count} did not reach the maximize button of Qt's title bar")
    # Mutter answers the request and its taking back with a configure each.
    wait_until(lambda: len(configures()) >= before + 2 and last_configure() == FRAME, 5)
    check_running(f"after maximize click {count}")
check_size("after the maximize clicks")
if last_configure() != FRAME:
    fail(f"mutter configured the window last to {last_configure()}")
print(f"maximize requests: {len(requests(r'set_maximized[(][)]'))}, configured: {configures()}")

print("# dragging a corner of the frame leaves the window as it is", flush=True)
move_to(origin[0] + 605, origin[1] + 532)
button(True)
call(session, SESSION, "NotifyPointerMotionRelative", (100.0, 100.0), "(dd)")
button(False)
if not wait_until(lambda: requests(r"resize\("), 10):
    fail("pressing the frame's corner did not start a resize")
check_running("after dragging the corner")
check_size("after dragging the corner")

print("# the exit button ends the program", flush=True)
move_to(origin[0] + 300, origin[1] + 300)  # the keyboard's focus goes with the pointer's
key(KEY_TAB)  # past the disabled reset button to the exit button
key(KEY_SPACE)
try:
    status = lottery.wait(timeout=10)
except subprocess.TimeoutExpired:
    status = "still running"
print(f"exit button: status {status}")
if status != 0:
    fail(f"status {status} after the exit button; its keyboard events: "
         f"{re.findall(r'wl_keyboard#[0-9]+[.][a-z_]+[(][^)]*[)]', protocol())[-8:]}")
if mutter.poll() is not None:
    fail(f"mutter ended:\n{tail('mutter.log')}")
print("failed" if failures else "passed")
finish(1 if failures else 0)
