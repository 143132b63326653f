#!/usr/bin/env python3
"""Runs the real program on Wayland, under weston's headless backend, with the weston_driver
module playing the user and a browser that only records what it is asked to open.

Usage: tst_wayland.py WESTON DRIVER_MODULE PROGRAM WEBSITE_URL
Exits 77 (skipped) when weston cannot run here.
"""
import os
import re
import subprocess
import sys
import tempfile
import time

from polling import wait_until

SKIPPED = 77
KEY_TAB, KEY_SPACE = 15, 57
# Qt's own title bar (6.4, 6.8 and 6.11 alike): 30 pixels high, its maximize button 18 pixels
# wide with its centre 40 pixels left of the right edge.
TITLE_BAR_Y = 15
MAXIMIZE_FROM_RIGHT = 40

if os.environ.get("TST_WAYLAND_SKIP"):
    print(f"SKIP: {os.environ['TST_WAYLAND_SKIP']}")
    sys.exit(SKIPPED)
weston_path, website_url = sys.argv[1], sys.argv[4]
# weston looks for a module named without an absolute path among its own.
driver_module, program = (os.path.abspath(path) for path in sys.argv[2:4])
work = tempfile.mkdtemp(prefix="tst_wayland.")
runtime = os.path.join(work, "runtime")
os.mkdir(runtime, 0o700)
socket_name = f"wayland-tst-{os.getpid()}"
fifo = os.path.join(work, "driver.fifo")
replies = os.path.join(work, "driver.replies")
opened = os.path.join(work, "opened")
os.mkfifo(fifo)
open(replies, "w").close()
os.mkdir(os.path.join(work, "bin"))
with open(os.path.join(work, "bin", "xdg-open"), "w") as script:
    script.write(f'#!/bin/sh\nprintf "%s\\n" "$*" >> "{opened}"\n')
os.chmod(os.path.join(work, "bin", "xdg-open"), 0o755)

failures = []


def fail(message):
    print(f"FAIL: {message}", flush=True)
    failures.append(message)


def tail(path, count=2000):
    try:
        with open(path, errors="replace") as file:
            return file.read()[-count:]
    except OSError:
        return ""


environment = {
    key: value
    for key, value in os.environ.items()
    if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_WAYLAND_DECORATION",
                   "QT_WAYLAND_DISABLE_WINDOWDECORATION", "QT_SCALE_FACTOR")
}
environment.update(XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(work, "config"),
                   WESTON_DRIVER_FIFO=fifo, WESTON_DRIVER_REPLY=replies)
weston_log = os.path.join(work, "weston.log")
weston = subprocess.Popen(
    [weston_path, "--backend=headless-backend.so", "--use-pixman", "--width=1024",
     "--height=768", f"--socket={socket_name}", "--idle-time=0", f"--modules={driver_module}",
     f"--log={weston_log}"],
    env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
    stderr=subprocess.STDOUT)
programs = []


def finish(status):
    for process in programs + [weston]:
        if process.poll() is None:
            process.kill()
            process.wait()
    subprocess.run(["rm", "-rf", work], check=False)
    sys.exit(status)


if not wait_until(lambda: os.path.exists(os.path.join(runtime, socket_name)) or
                  weston.poll() is not None, 20) or weston.poll() is not None:
    if f"Loading module '{driver_module}'" in tail(weston_log, 100000):
        print(f"FAIL: weston did not start with the driver module:\n{tail(weston_log)}")
        finish(1)
    print(f"SKIP: weston's headless backend does not run here:\n{tail(weston_log)}")
    finish(SKIPPED)

command_count = 0


def command(text):
    """Sends one line to the driver and returns its answer."""
    global command_count
    command_count += 1
    number = f"{command_count} "
    with open(fifo, "w") as channel:
        channel.write(f"{number}{text}\n")

    def answer():
        with open(replies) as file:
            return next((line[len(number):].strip() for line in file
                         if line.startswith(number)), None)
    reply = wait_until(lambda: answer() or weston.poll() is not None, 10)
    if not isinstance(reply, str):
        print(f"FAIL: weston did not answer '{text}':\n{tail(weston_log)}")
        failures.append(text)
        finish(1)
    return reply


def window():
    reply = command("window")
    if reply == "none":
        return None
    fields, _, title = reply.partition(" title=")
    return dict(re.findall(r"(\w+)=(\S+)", fields), title=title)


def content(name):
    path = os.path.join(work, name + ".ppm")
    if command(f"content {path}") != "ok":
        return None
    with open(path, "rb") as file:
        return file.read()


class Program:
    def __init__(self, name):
        self.stderr = os.path.join(work, name + ".stderr")
        program_environment = dict(environment, WAYLAND_DISPLAY=socket_name,
                                   QT_QPA_PLATFORM="wayland", WAYLAND_DEBUG="client",
                                   PATH=os.path.join(work, "bin") + ":" + environment["PATH"])
        with open(self.stderr, "w") as stderr:
            self.process = subprocess.Popen([program], env=program_environment,
                                            stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=stderr)
        programs.append(self.process)
        command(f"use {self.process.pid}")
        self.window = wait_until(lambda: window() or self.process.poll() is not None, 30)
        if not isinstance(self.window, dict):
            fail(f"no window appeared:\n{self.printed()}")
            finish(1)

    def ended(self):
        return self.process.poll() is not None

    def check_running(self, moment):
        if self.ended():
            fail(f"{moment}: the program ended with status {self.process.poll()}:\n"
                 f"{self.printed()[-2000:]}")
            finish(1)

    def protocol(self):
        with open(self.stderr, errors="replace") as file:
            return file.read()

    def printed(self):
        """What the program printed itself, without the protocol trace."""
        return "".join(line for line in self.protocol().splitlines(keepends=True)
                       if not line.startswith("["))

    def maximize_requests(self):
        return len(re.findall(r"xdg_toplevel[@#]\d+\.set_maximized\(\)", self.protocol()))

    def configured_sizes(self):
        return re.findall(r"xdg_toplevel[@#]\d+\.configure\((-?\d+), (-?\d+),", self.protocol())

    def acked_sizes(self):
        """The sizes of the configures the program acked: xdg-shell lets it skip one that a later
        configure follows before it answers."""
        sizes, acked, size = {}, [], None
        for line in self.protocol().splitlines():
            if match := re.search(r"xdg_toplevel[@#]\d+\.configure\((-?\d+), (-?\d+),", line):
                size = match.groups()
            elif match := re.search(r"xdg_surface[@#]\d+\.configure\((\d+)\)", line):
                sizes[match[1]] = size
            elif match := re.search(r"xdg_surface[@#]\d+\.ack_configure\((\d+)\)", line):
                acked.append(sizes.get(match[1]))
        return acked

    def wait_for_end(self, seconds):
        try:
            return self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            return "still running"


def openings():
    try:
        with open(opened) as file:
            return file.read().splitlines()
    except OSError:
        return []


def check_window(program, moment):
    shown = window()
    if shown is None:
        fail(f"{moment}: the window is gone")
        return
    if (shown["geometry"], shown["maximized"]) != (program.window["geometry"], "0"):
        fail(f"{moment}: the window is {shown['geometry']}, maximized={shown['maximized']}")


print("# it starts, with its title, its desktop name and a fixed 600x500 content", flush=True)
started_at = time.monotonic()
first = Program("first")
print(f"window after {time.monotonic() - started_at:.2f} s: {first.window}")
if first.window.get("app_id") != "org.morvane.PensionLottery":
    fail(f"app id {first.window.get('app_id')}")
if first.window.get("title") != "연금복권 추첨기":
    fail(f"title {first.window.get('title')}")
for limit in ("min", "max"):
    if not re.search(rf"xdg_toplevel[@#]\d+\.set_{limit}_size\(600, 500\)", first.protocol()):
        fail(f"no set_{limit}_size(600, 500)")

def settled_content():
    """The content once the window is active and two looks a moment apart agree."""
    if not wait_until(lambda: window().get("activated") == "1", 10):
        fail("the window was not activated")
    looks = [content("settling")]

    def settled():
        time.sleep(0.2)
        looks.append(content("settling"))
        return looks[-1] is not None and looks[-1] == looks[-2]
    return looks[-1] if wait_until(settled, 10, step=0) else None


initial = settled_content()
if initial is None:
    fail("weston could not read the window's content, or it did not settle")
width = int(first.window["geometry"].split("x")[0])
maximize_button = (width - MAXIMIZE_FROM_RIGHT, TITLE_BAR_Y)

print("# the maximize button and a double click on the title bar change nothing", flush=True)
command("click %d %d" % maximize_button)
if not wait_until(lambda: first.ended() or first.maximize_requests() == 1, 10):
    fail("the click did not reach the maximize button of Qt's title bar")
command(f"double-click {width // 4} {TITLE_BAR_Y}")
first.check_running("after the maximize click")
check_window(first, "after the maximize click")

print("# a draw, with the maximize button clicked in the middle of it, runs to its end",
      flush=True)
command(f"key {KEY_SPACE}")  # the start button has the focus
draw_started = time.monotonic()
if not wait_until(lambda: first.ended() or content("drawing") not in (None, initial), 10):
    fail("the window shows no draw")
first.check_running("at the start of the draw")
command("click %d %d" % maximize_button)
if not wait_until(lambda: first.ended() or first.maximize_requests() == 2, 10):
    fail("the second click did not reach the maximize button")
first.check_running("after the maximize click during the draw")
check_window(first, "during the draw")
if not wait_until(lambda: first.ended() or openings(), 60):
    fail("the draw did not end with the website opening")
first.check_running("during the draw")
print(f"draw with two maximize clicks: website opened {time.monotonic() - draw_started:.2f} s "
      "after the start")
check_window(first, "after the draw")
if openings() != [website_url]:
    fail(f"opened {openings()}")
command(f"key {KEY_SPACE}")  # the reset button has the focus after a draw
if not wait_until(lambda: content("reset") == initial, 10):
    fail("after a reset the window does not look as it did at start-up")
sizes = first.configured_sizes()
if any(size != ("0", "0") for size in first.acked_sizes()):
    fail(f"the program took weston's configure to {first.acked_sizes()}")
print(f"maximize requests: {first.maximize_requests()}, configured sizes: {sizes}, "
      f"acked: {first.acked_sizes()}")

print("# dragging a corner of the frame leaves the window as it is", flush=True)
height = int(first.window["geometry"].split("x")[1])
command(f"move {width - 1} {height - 1}")
command("press")
if not wait_until(lambda: first.ended() or
                  re.search(r"xdg_toplevel[@#]\d+\.resize\(", first.protocol()), 10):
    fail("pressing the frame's corner did not start a resize")
command(f"move {width + 99} {height + 99}")
if not wait_until(lambda: first.ended() or len(first.configured_sizes()) > len(sizes), 10):
    fail("weston did not configure the resized window")
command("release")
# Qt 6.8 and 6.11 draw the configured size once before the program gives the fixed size back.
wait_until(lambda: first.ended() or
           (window() or {}).get("geometry") == first.window["geometry"], 10)
first.check_running("after dragging the corner")
check_window(first, "after dragging the corner")
if not wait_until(lambda: content("dragged") == initial, 10):
    fail("after dragging the corner the window does not look as it did at start-up")
print(f"configured while dragging: {first.configured_sizes()[len(sizes):]}")

print("# the exit button ends the program", flush=True)
command(f"key {KEY_TAB}")  # past the disabled reset button to the exit button
command(f"key {KEY_SPACE}")
pressed_at = time.monotonic()
status = first.wait_for_end(10)
print(f"exit button: status {status} after {time.monotonic() - pressed_at:.2f} s")
if status != 0:
    fail(f"status {status} after the exit button; the last events it had:\n"
         + "\n".join(first.protocol().splitlines()[-40:]))
if first.printed():
    fail(f"the program printed:\n{first.printed()[-2000:]}")

print("# the compositor's close ends the program", flush=True)
second = Program("second")
command("close")
closed_at = time.monotonic()
status = second.wait_for_end(10)
print(f"compositor's close: status {status} after {time.monotonic() - closed_at:.2f} s")
if status != 0:
    fail(f"status {status} after the compositor's close")
if second.printed():
    fail(f"the program printed:\n{second.printed()[-2000:]}")
if weston.poll() is not None:
    fail(f"weston ended:\n{tail(weston_log)}")

print("failed" if failures else "passed")
finish(1 if failures else 0)
