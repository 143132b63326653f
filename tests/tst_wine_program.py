#!/usr/bin/env python3
"""Runs the Windows program from its zip under Wine, on an X server without a window manager,
as a user would: what the window shows, a draw by keyboard and one by mouse, the website by
the link and after each draw, the end by 종료 and by the close box, the frame, what other programs
and a change of scale ask of the window, and 144 dpi.

Usage: tst_wine_program.py ZIP WEBSITE_URL WINDOWS_WINDOW_EXE WORK_DIR
With TST_WINE_SCREENSHOTS naming a folder, the window's pictures before a draw at 96 and 144 dpi
are kept there as windows-96dpi.png and windows-144dpi.png.
Exits 77 (skipped) when Wine or the packages cannot run here.
"""
import os
import signal
import subprocess
import sys
import time
import zipfile

from PIL import ImageChops

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_support as ws  # noqa: E402
from wine_support import fail  # noqa: E402

package, website_url, window_tool, work = sys.argv[1:5]
screenshots = os.environ.get("TST_WINE_SCREENSHOTS")
if screenshots:
    screenshots = os.path.abspath(screenshots)
if not os.path.exists(package):
    ws.skip(f"no {package}: its test (tst_windows_package) made none")

began = time.monotonic()
wine = ws.Wine(work)
try:
    with zipfile.ZipFile(package) as archive:
        archive.extractall(os.path.join(wine.work, "unpacked"))
    folder = os.path.join(wine.work, "unpacked", os.path.basename(package)[:-len(".zip")])
    program = os.path.join(folder, "pension-lottery.exe")

    def link_blue(image):
        return ws.band_mask(image, (0, 0, 201), (89, 89, 255))

    # Greys for Tesseract, ink black: dark text, the blue link, white digits.
    def dark(image):
        return ws.luminance(image)

    def blue_ink(image):
        return image.getchannel("R")

    def white_ink(image):
        # The boxes' colours have no channel above 74 in common; white has all at 255.
        red, green, blue = image.split()
        least = ImageChops.darker(ImageChops.darker(red, green), blue)
        return least.point(lambda value: 255 - max(0, (value - 74) * 255 // (255 - 74)))

    class Window:
        """The running program and its window; the layout is found on the screen."""

        def __init__(self):
            self.process = wine.start(program)
            self.id = ws.find_window(ws.TITLE)
            if not self.id:
                self.process.kill()
                out, err = self.process.communicate()
                raise SystemExit(f"FAIL: no window appeared: {err[-2000:]}")

        def shot(self):
            return ws.Screenshot(self.id)

        def layout(self):
            # The window is shown before Qt has painted it.
            def painted():
                shot = self.shot()
                self.jo = shot.boxes(ws.JO_BOX)
                self.digits = shot.boxes(ws.DIGIT_BOX)
                return shot if len(self.jo) == 1 and len(self.digits) == 6 else None

            shot = ws.wait_until(painted, 15, step=0.2)
            if not shot:
                raise SystemExit(f"FAIL: the window shows {len(self.jo)} group and "
                                 f"{len(self.digits)} digit boxes")
            not_background = ImageChops.invert(ws.colour_mask(shot.image, shot.at(2, 2)))
            self.link = shot.ink((0, self.digits[0][3] + 1, shot.width - 1, shot.height - 1),
                                 link_blue)
            # The buttons: the first band of rows under the digits that is not background.
            rows = ws.lines_holding(not_background, (0, self.digits[0][3] + 1, shot.width - 1,
                                                     self.link[1] - 1))
            band = [rows[0]]
            while band[-1] + 1 in rows:
                band.append(band[-1] + 1)
            columns = ws.lines_holding(not_background, (0, band[0], shot.width - 1, band[-1]),
                                       columns=True)
            self.buttons = []
            for x in columns:
                if self.buttons and self.buttons[-1][2] == x - 1:
                    self.buttons[-1][2] = x
                else:
                    self.buttons.append([x, band[0], x, band[-1]])
            if len(self.buttons) != 3:
                fail(f"found {len(self.buttons)} buttons, not 3: {self.buttons}")
            self.title_area = (0, 0, shot.width - 1, self.jo[0][1] - 1)
            return shot

        def click(self, box):
            x, y = (box[0] + box[2]) // 2, (box[1] + box[3]) // 2
            subprocess.run(["xdotool", "mousemove", "--window", self.id, str(x), str(y),
                            "click", "1"], check=True)

        def result(self, shot):
            """The seven boxes as Tesseract reads them, each on its own (read side by side, some
            pairs of digits came out as three): the group, then the six digits."""
            height = self.digits[0][3] - self.digits[0][1] + 1
            return "".join(ws.read_text([(shot, box, white_ink)], wine.work, "eng",
                                        characters="0123456789", height=height,
                                        one_character=True).replace(" ", "")
                           for box in self.jo + self.digits)

        def boxes_pixels(self, shot):
            return [shot.region(box) for box in self.jo + self.digits]

        def wait_for_end(self, seconds=30):
            try:
                status = self.process.wait(seconds)
            except subprocess.TimeoutExpired:
                self.process.kill()
                status = "still running"
            err = self.process.stderr.read()
            if err.strip():
                fail(f"the program wrote: {err[-1000:]}")
            return status

    def await_openings(count, seconds=30):
        return ws.wait_until(lambda: len(wine.openings()) >= count, seconds)

    print("# the window: title, size, frame, texts", flush=True)
    window = Window()
    title = subprocess.run(["xprop", "-id", window.id, "_NET_WM_NAME"], capture_output=True,
                           text=True).stdout.strip()
    if title != f'_NET_WM_NAME(UTF8_STRING) = "{ws.TITLE}"':
        fail(f"the title is {title}")
    geometry = ws.x_geometry(window.id)
    print(f"X window: {geometry}", flush=True)
    if geometry != "600x500":
        fail(f"the window is {geometry}, not 600x500")
    style = wine.run(window_tool, ws.TITLE, "style")
    print(f"Windows frame: {style.stdout.strip()}", flush=True)
    if style.returncode != 0 or "client 600x500" not in style.stdout:
        fail(f"the Windows window: {style.stdout}{style.stderr}")
    if "WS_THICKFRAME" in style.stdout or "WS_MAXIMIZEBOX" in style.stdout:
        fail("the frame offers resizing")
    if "WS_CAPTION" not in style.stdout or "WS_SYSMENU" not in style.stdout:
        fail("the frame has no title bar with a close box")
    # What Wine tells an X window manager: the size is fixed.
    hints = subprocess.run(["xprop", "-id", window.id, "WM_NORMAL_HINTS"], capture_output=True,
                           text=True).stdout
    for limit in ("minimum", "maximum"):
        if f"program specified {limit} size: 600 by 500" not in hints:
            fail(f"X window managers are not told a {limit} size of 600x500: {hints}")

    start_shot = window.layout()
    if screenshots:
        start_shot.save(os.path.join(screenshots, "windows-96dpi.png"))
    read = ws.read_text([(start_shot, window.title_area, dark)], wine.work, "kor")
    print(f"title read: {read}", flush=True)
    if read.replace(" ", "") != ws.TITLE.replace(" ", ""):
        fail(f"the title reads '{read}', not '{ws.TITLE}'")
    footer = (0, window.buttons[0][3] + 1, start_shot.width - 1, window.link[1] - 2)
    read = ws.read_text([(start_shot, footer, dark)], wine.work, "kor+eng", single_line=False,
                        scale=3)
    print(f"footer read: {read}", flush=True)
    for text in ("프리웨어", "제작자", "팝업 스토어 매장, 점포 단기 임대"):
        if text not in read:
            fail(f"the footer does not read '{text}'")
    link = (0, window.link[1] - 2, start_shot.width - 1, window.link[3] + 2)
    read = ws.read_text([(start_shot, link, blue_ink)], wine.work, "kor+eng", scale=3)
    print(f"link read: {read}", flush=True)
    if read != f"Morvane 찾기 홈페이지: {website_url}":
        fail(f"the link reads '{read}'")
    buttons = [(start_shot, (b[0] + 3, b[1] + 3, b[2] - 3, b[3] - 3), dark)
               for b in window.buttons]
    read = ws.read_text(buttons, wine.work, "kor", scale=3)
    print(f"buttons read: {read}", flush=True)
    if read.replace(" ", "") != "추첨시작다시추첨종료":
        fail(f"the buttons read '{read}', not '추첨 시작', '다시 추첨', '종료'")
    zeros = window.result(start_shot)
    if zeros != "0000000":
        fail(f"before a draw the boxes read '{zeros}'")

    print("# a draw by the keyboard (Space on the start button) settles seven digits", flush=True)
    # xdotool complains that no X window has the focus: without a window manager Wine keeps it.
    reset_button = ws.RegionWatch(window.id, window.buttons[1])
    subprocess.run(["xdotool", "key", "--window", window.id, "space"], check=True,
                   stderr=subprocess.DEVNULL)
    pressed = time.monotonic()
    # The reset button first changes as the draw ends and enables it.
    finished = reset_button.watch(14, until_first=True)
    reset_button.close()
    if finished:
        took = finished[0] - pressed
        print(f"the draw took {took:.2f} s from Space to the reset button", flush=True)
        # Never shorter; a loaded machine adds scheduling to its 118 updates, but pauses that
        # each waited for the next 15.6 ms tick would make 13.0 s.
        if not 11.5 <= took <= 12.5:
            fail(f"the draw took {took:.2f} s, not 11.5 s")
    else:
        fail("the reset button did not change within 14 s of Space")
    if not await_openings(1):
        fail("no draw finished: the website did not open 30 s after Space")
    print(f"timed opening {time.monotonic() - pressed:.1f} s after Space", flush=True)
    first = window.shot()
    drawn = window.result(first)
    print(f"the boxes read: {drawn}", flush=True)
    if not (len(drawn) == 7 and drawn[0] in "123456789"):
        fail(f"after the draw the boxes read '{drawn}'")
    if window.boxes_pixels(window.shot()) != window.boxes_pixels(first):
        fail("the boxes still change after the website opened")

    print("# the link opens the website", flush=True)
    window.click(window.link)
    if not await_openings(2, 10):
        fail("a click on the link opened nothing")

    print("# reset and a draw by the mouse", flush=True)
    window.click(window.buttons[1])
    if not ws.wait_until(lambda: window.boxes_pixels(window.shot())
                         == window.boxes_pixels(start_shot), 10):
        fail("a click on 다시 추첨 did not bring back the zeros")
    window.click(window.buttons[0])
    if not await_openings(3):
        fail("no draw finished: the website did not open 30 s after the click")
    drawn = window.result(window.shot())
    print(f"the boxes read: {drawn}", flush=True)
    if not (len(drawn) == 7 and drawn[0] in "123456789"):
        fail(f"after the draw the boxes read '{drawn}'")

    print("# 종료 ends the program with status 0", flush=True)
    window.click(window.buttons[2])
    pressed = time.monotonic()
    # Under Wine the window goes only as the process ends, about 2 s later.
    ws.wait_until(lambda: not ws.x_windows(ws.TITLE), 10, step=0.01)
    plain_close = time.monotonic() - pressed
    print(f"the window closed {plain_close:.2f} s after 종료", flush=True)
    status = window.wait_for_end()
    print(f"status {status}", flush=True)
    if status != 0:
        fail(f"after 종료 the status is {status}")
    # Each opening ran through Wine's winebrowser: once they have ended, none is on its way.
    if not ws.wait_until(lambda: not wine.processes("winebrowser"), 20):
        fail("Wine's winebrowser did not end")
    opened = wine.openings()
    print(f"the browser got: {opened}", flush=True)
    if opened != [website_url] * 3:
        fail(f"the browser got {opened}, not the address three times: after each draw and "
             "for the click")

    def ask_window(window, client, before):
        """What another program can ask of the window, and Windows as the window moves to a
        screen of another scale: it keeps a client area of CLIENT where it is, not maximised, and
        its pixels BEFORE."""
        placed = wine.run(window_tool, ws.TITLE, "style").stdout.strip()
        kept = f"client {client}; zoomed 0; {placed.rsplit('; ', 1)[-1]}"
        print(f"placed: {placed}", flush=True)
        # Each with what its own answer must say. A maximise by ShowWindow cannot be refused:
        # the window is maximised then, at its own size where it was. Under Wine the window's DPI
        # stays what it was, so that a told change of scale must leave its size as well.
        maximised = kept.replace("zoomed 0", "zoomed 1")
        cases = [(["maximize"], [kept]), (["show-maximized"], [maximised]),
                 (["resize", "900", "700"], [kept]), (["minimize"], ["minimised 1", kept])]
        for dpi in (144, 96) if client == "600x500" else (96, 144):
            scaled = f"{600 * dpi // 96}x{500 * dpi // 96}"
            cases.append((["dpi", str(dpi)], [f"at {dpi} dpi: scaled size holds client {scaled}; "
                                              f"suggested rectangle holds client {scaled}"]))
        for action, answers in cases:
            result = wine.run(window_tool, ws.TITLE, *action)
            print(f"{' '.join(action)}: {result.stdout.strip()}", flush=True)
            if result.returncode != 0 or any(answer not in result.stdout for answer in answers):
                fail(f"{' '.join(action)}: '{result.stdout.strip()}{result.stderr}', not "
                     f"{answers}")
            after = wine.run(window_tool, ws.TITLE, "style").stdout
            if kept not in after:
                fail(f"after {' '.join(action)} the window is '{after.strip()}', not '{kept}'")
            geometry = ws.x_geometry(window.id)
            if geometry != client:
                fail(f"after {' '.join(action)} the X window is {geometry}")
        if not ws.wait_until(lambda: window.shot().pixels == before.pixels, 5):
            fail("after what was asked, the window shows other pixels")

    print("# maximising (by the command and as another program can), resizing, minimising and "
          "a change of scale leave it at 600x500 where it is", flush=True)
    window = Window()
    ask_window(window, "600x500", window.layout())

    print("# the close box ends the program with status 0", flush=True)
    close = wine.run(window_tool, ws.TITLE, "close")
    if close.returncode != 0:
        fail(f"closing: {close.stderr}")
    status = window.wait_for_end()
    print(f"status {status}", flush=True)
    if status != 0:
        fail(f"after the close box the status is {status}")

    print("# with a browser that takes 2 s to come up, a click on the link during a draw holds "
          "no display update, and one just before 종료 neither holds the window nor is lost",
          flush=True)
    slow_openings = os.path.join(wine.work, "slow-opened")
    # Registered with a DDE command, as older browsers are: ShellExecuteEx then waits for the
    # browser to come up.
    slow_browser = wine.windows_name(os.path.join(os.path.dirname(window_tool),
                                                  "windows_slow_browser.exe"))
    record = wine.windows_name(slow_openings)

    def register_slow_browser(milliseconds):
        for key, value in (("command", f'"{slow_browser}" {milliseconds} "{record}" "%1"'),
                           ("ddeexec", "%1"),
                           (r"ddeexec\Application", "SlowBrowser"),
                           (r"ddeexec\Topic", "WWW_OpenURL")):
            wine.set_registry(rf"HKCR\https\shell\open\{key}", None, "REG_SZ", value)

    register_slow_browser(2000)

    def slow_openings_made():
        try:
            with open(slow_openings) as file:
                return file.read().splitlines()
        except FileNotFoundError:
            return []

    window = Window()
    window.layout()
    # The band of the seven boxes, across the window.
    boxes = ws.RegionWatch(window.id, (0, window.jo[0][1], window.digits[-1][2],
                                       window.digits[0][3]))
    subprocess.run(["xdotool", "key", "--window", window.id, "space"], check=True,
                   stderr=subprocess.DEVNULL)
    time.sleep(4)  # the digit phase: a box changes every 0.08 s, and 0.3 s after it settles
    window.click(window.link)
    clicked = time.monotonic()
    changes = boxes.watch(3)
    boxes.close()
    gaps = [later - earlier for earlier, later in zip([clicked] + changes, changes)]
    held = max(gaps) if gaps else 3
    print(f"after the click: {len(changes)} box changes in 3 s, the longest wait for one "
          f"{held:.3f} s", flush=True)
    # A box changes every 0.08 s, and 0.3 s after it has settled.
    if held > 0.6:
        fail(f"the display was held for {held:.2f} s after a click on the link")
    if not ws.wait_until(lambda: len(slow_openings_made()) >= 1, 10):
        fail("the click opened nothing through the slow browser")
    # The draw's own opening, then a click and at once 종료.
    if not ws.wait_until(lambda: len(slow_openings_made()) >= 2, 20):
        fail("the draw's end opened nothing through the slow browser")
    window.click(window.link)
    window.click(window.buttons[2])
    pressed = time.monotonic()
    if not ws.wait_until(lambda: not ws.x_windows(ws.TITLE), 10, step=0.01):
        fail("the window did not close after 종료")
    closed = time.monotonic() - pressed
    print(f"the window closed {closed:.2f} s after 종료, {plain_close:.2f} s without the click",
          flush=True)
    if closed > plain_close + 0.5:
        fail(f"after a click on the link, the window took {closed:.2f} s to close")
    status = window.wait_for_end()
    if status != 0:
        fail(f"after the click and 종료 the status is {status}")
    if slow_openings_made() != [website_url] * 3:
        fail(f"the slow browser got {slow_openings_made()}, not the address three times")

    print("# 종료 within the second after a draw, with a browser that never comes up: the "
          "website timer still opens through it, and the program ends 5 s after the window",
          flush=True)
    register_slow_browser(600000)
    window = Window()
    window.layout()
    reset_button = ws.RegionWatch(window.id, window.buttons[1])
    subprocess.run(["xdotool", "key", "--window", window.id, "space"], check=True,
                   stderr=subprocess.DEVNULL)
    finished = reset_button.watch(14, until_first=True)
    reset_button.close()
    window.click(window.buttons[2])
    pressed = time.monotonic()
    if not finished or len(slow_openings_made()) != 3:
        fail("종료 did not come between the draw's end and its opening")
    try:
        window.process.wait(30)
    except subprocess.TimeoutExpired:
        pass
    ended = time.monotonic() - pressed
    # The hung browser holds the output pipes that Wine handed down to it from the program.
    for browser in wine.processes("windows_slow_browser"):
        os.kill(browser, signal.SIGKILL)
    status = window.wait_for_end()
    print(f"the program ended {ended:.2f} s after 종료, with status {status}", flush=True)
    # Wine's shell waits 30 s for a DDE browser to come up; the program's end waits 5 s, and
    # Wine takes about 2 s to end it.
    if status != 0 or ended > plain_close + 5 + 5:
        fail(f"with a hung browser the program ended after {ended:.2f} s with status {status}")
    if slow_openings_made() != [website_url] * 4:
        fail(f"the draw's opening after 종료 did not reach the hung browser: "
             f"{slow_openings_made()}")
    # Wine's own browser bridge again.
    wine.run("reg", "delete", r"HKCR\https\shell\open\ddeexec", "/f")
    wine.set_registry(r"HKCR\https\shell\open\command", None, "REG_SZ",
                      r'"C:\windows\system32\winebrowser.exe" "%1"')

    print("# at 144 dpi the window is 900x750", flush=True)
    wine.set_registry(r"HKCU\Control Panel\Desktop", "LogPixels", "REG_DWORD", 144)
    window = Window()
    geometry = ws.x_geometry(window.id)
    print(f"X window: {geometry}", flush=True)
    if geometry != "900x750":
        fail(f"at 144 dpi the window is {geometry}, not 900x750")
    shot = window.layout()
    if screenshots:
        shot.save(os.path.join(screenshots, "windows-144dpi.png"))
    read = ws.read_text([(shot, window.title_area, dark)], wine.work, "kor")
    if read.replace(" ", "") != ws.TITLE.replace(" ", ""):
        fail(f"at 144 dpi the title reads '{read}'")
    ask_window(window, "900x750", shot)
    wine.run(window_tool, ws.TITLE, "close")
    status = window.wait_for_end()
    if status != 0:
        fail(f"at 144 dpi, after the close box the status is {status}")

    print(f"Wine test took {time.monotonic() - began:.1f} s", flush=True)
finally:
    wine.close()
ws.finish()
