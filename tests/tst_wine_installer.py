#!/usr/bin/env python3
"""Installs the Windows program with its installer under Wine, silently, as an administrator's
script would: the program's folder, its Start-menu shortcuts (the program and its licences) and
its entry among the installed programs; starts the program from the shortcut and closes it; then
uninstalls it silently with the entry's QuietUninstallString, which must end only once nothing of
it is left, with status 0.

Usage: tst_wine_installer.py INSTALLER ZIP WINDOWS_WINDOW_EXE WORK_DIR
Exits 77 (skipped) when Wine or the packages cannot run here.
"""
import os
import subprocess
import sys
import re
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_support as ws  # noqa: E402
from wine_support import fail  # noqa: E402

try:
    import pylnk
except ImportError:
    ws.skip("liblnk's Python module is not installed (scripts/install-dependencies test installs "
            "python3-liblnk)")

installer, package, window_tool, work = ws.installer_arguments()


def files_under(root):
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def shortcut_target(path):
    """The program, working folder and arguments that the shortcut at PATH names, as libyal's
    liblnk reads Microsoft's Shell Link format: the local path of its link information, then
    its strings."""
    # From an open file: Debian 12's liblnk (20181227) refuses to open one by its name.
    with open(path, "rb") as data:
        shortcut = pylnk.file()
        shortcut.open_file_object(data)
        try:
            return (shortcut.local_path or "", shortcut.working_directory or "",
                    shortcut.command_line_arguments or "")
        finally:
            shortcut.close()


def reads(text, phrase, allowed=None):
    """Whether TEXT, as Tesseract read it, holds PHRASE as a person would read it: its letters
    in order, whatever the spaces, the case and the line breaks, with at most ALLOWED of them
    wrong, missing or extra; by default one in five of each word's (rounded down), so that a
    short word such as "MIT" must be read exactly."""
    wanted = "".join(phrase.split()).casefold()
    read = "".join(text.split()).casefold()
    if allowed is None:
        allowed = sum(len(word) // 5 for word in phrase.split())
    # The least edit distance between WANTED and any part of READ (Sellers' algorithm).
    row = list(range(len(wanted) + 1))
    best = row[-1]
    for letter in read:
        previous, row[0] = row[0], 0
        for i, w in enumerate(wanted, 1):
            previous, row[i] = row[i], min(row[i] + 1, row[i - 1] + 1, previous + (w != letter))
        best = min(best, row[-1])
    return best <= allowed


def without_caret(window):
    """The window as a person reads it. A text box's caret blinks (every 500 ms under Wine,
    530 on Windows), and where it stands Tesseract takes it for part of the letter beside it
    ("MIT" read as "fart"): of the frames of a whole blink, the lightest, the caret off."""
    frames = []
    began = time.monotonic()
    while not frames or time.monotonic() - began < 1.2:
        frames.append(ws.Screenshot(window))
        time.sleep(0.1)
    return max(frames, key=lambda shot: shot.lightness())


def check_notices_shortcut(menu):
    """The Start menu's shortcut to the licences opens the installed NOTICES.txt."""
    shortcut = os.path.join(menu, "NOTICES.lnk")
    if not os.path.exists(shortcut):
        fail("the Start menu has no shortcut to the licences (NOTICES.lnk)")
        return
    with open(shortcut, "rb") as file:
        if b"C:\\Program Files\\pension-lottery\\NOTICES.txt" not in file.read():
            fail("the Start menu's NOTICES.lnk does not name the installed NOTICES.txt")


began = time.monotonic()
began_at = time.time()
wine = ws.Wine(work)
try:
    drive = wine.windows_path("")
    # What the installer writes besides the program: the uninstaller's copy of itself runs from
    # the user's temporary folder, and Wine keeps its own logs.
    def own_files():
        return {path for path in files_under(drive)
                if "/Temp/" not in path and not path.startswith("windows/")}

    before = own_files()
    folder = wine.windows_path("Program Files/pension-lottery")
    menu = wine.windows_path(f"ProgramData/Microsoft/Windows/Start Menu/Programs/{ws.TITLE}")

    print("# run by hand, the installer shows its welcome page, then the licence; both name the "
          "program in Hangul", flush=True)
    interactive = wine.start(installer)
    setup = ws.find_window(f"{ws.TITLE} Setup")
    if not setup:
        fail("the installer showed no window")
    else:
        def page_reading(phrase):
            """The page's English, once it holds PHRASE."""
            shot = without_caret(setup)
            whole = (0, 0, shot.width - 1, shot.height - 1)
            read = ws.read_text([(shot, whole, ws.luminance)], wine.work, "eng",
                                single_line=False, scale=2)
            return (shot, read) if reads(read, phrase) else None

        def check_name(shot, page):
            whole = (0, 0, shot.width - 1, shot.height - 1)
            read = ws.read_text([(shot, whole, ws.luminance)], wine.work, "kor",
                                single_line=False, scale=3)
            print(f"{page} page, in Korean: {read}", flush=True)
            # Hangul at the dialogs' 8 points is at the edge of what Tesseract reads: 연 comes
            # out as 면 and 복 as 특, so two syllables of the seven may be misread. Boxes read
            # as digits and jamo, six or seven syllables wrong.
            if not reads(read, ws.TITLE, allowed=2):
                fail(f"the {page} page does not show {ws.TITLE}: it reads {read}")

        page = ws.wait_until(lambda: page_reading("Click Next to continue"), 20, 0.5)
        if not page:
            fail("the installer's first page is not its welcome page")
        else:
            print(f"welcome page: {page[1]}", flush=True)
            for phrase in ("Welcome to", "Setup will guide you through the installation of"):
                if not reads(page[1], phrase):
                    fail(f"the welcome page lacks '{phrase}': it reads {page[1]}")
            check_name(page[0], "welcome")
        # The wizard's bottom line names the program and its version, not the tool that made
        # the installer (as Windows has them: the line is too faint for Tesseract).
        version = os.path.basename(installer).split("-")[2]
        texts = [text.strip() for text in
                 wine.run(window_tool, f"{ws.TITLE} Setup", "texts").stdout.splitlines()]
        print(f"the wizard's texts: {texts}", flush=True)
        if f"{ws.TITLE} {version}" not in texts or any("Nullsoft" in text for text in texts):
            fail(f"the wizard's bottom line is not '{ws.TITLE} {version}': {texts}")
        # Enter presses Next on the welcome page.
        ws.press_key(setup, "Return")
        page = ws.wait_until(lambda: page_reading("Permission is hereby granted"), 20, 0.5)
        if not page:
            fail("the installer's second page shows no licence")
        else:
            print(f"licence page: {page[1]}", flush=True)
            for phrase in ("License Agreement", "MIT License", "2026 Morvane",
                           "are under their own licences", "NOTICES.txt in the program's folder"):
                if not reads(page[1], phrase):
                    fail(f"the licence page lacks '{phrase}': it reads {page[1]}")
            check_name(page[0], "licence")
        # Leaving: Escape asks whether to quit, Enter says yes.
        ws.press_key(setup, "Escape")
        ws.wait_until(lambda: len(ws.x_windows(f"{ws.TITLE} Setup")) != 1, 10)
        subprocess.run(["xdotool", "key", "Return"], check=True, stderr=subprocess.DEVNULL)
    try:
        interactive.wait(30)
    except subprocess.TimeoutExpired:
        interactive.kill()
        fail("the installer did not end when left")
    if own_files() != before:
        fail(f"an installer left on its licence page wrote {sorted(own_files() - before)}")

    print("# a silent install", flush=True)
    result = wine.run(installer, "/S", timeout=120)
    print(f"installer status {result.returncode}", flush=True)
    if result.returncode != 0:
        fail(f"the installer ended with {result.returncode}: {result.stderr[-1000:]}")
    with zipfile.ZipFile(package) as archive:
        top = os.path.basename(package)[:-len(".zip")] + "/"
        expected = {name[len(top):] for name in archive.namelist() if not name.endswith("/")}
    installed = files_under(folder) if os.path.isdir(folder) else set()
    print(f"installed: {sorted(installed)}", flush=True)
    if installed != expected | {"Uninstall.exe", "Uninstall-core.exe", "installed-files.txt"}:
        fail(f"the installed folder differs from the zip's by {sorted(installed ^ expected)}")
    shortcuts = sorted(os.listdir(menu)) if os.path.isdir(menu) else []
    print(f"Start menu: {shortcuts}", flush=True)
    # The program and its licences only: Windows' list of installed programs uninstalls it.
    if shortcuts != sorted([f"{ws.TITLE}.lnk", "NOTICES.lnk"]):
        fail(f"the Start menu holds {shortcuts}")
    check_notices_shortcut(menu)
    shortcut = os.path.join(menu, f"{ws.TITLE}.lnk")
    if os.path.exists(shortcut):
        with open(shortcut, "rb") as file:
            if b"C:\\Program Files\\pension-lottery\\pension-lottery.exe" not in file.read():
                fail("the shortcut does not name the installed program")
    entry = wine.uninstall_entry()
    for value in (f'"DisplayName"="{ws.TITLE}"',
                  r'"UninstallString"="\"C:\\Program Files\\pension-lottery\\Uninstall.exe\""'):
        if value not in entry:
            fail(f"the entry among the installed programs lacks {value}: {entry}")
    # The day of the install, as Windows' list of installed programs reads it.
    installed_on = re.search(r'^"InstallDate"="(\d{8})"$', entry, re.M)
    days = {time.strftime("%Y%m%d", time.localtime(moment))
            for moment in (began_at, time.time())}
    if not installed_on or installed_on.group(1) not in days:
        fail(f"the entry's InstallDate is not the day of the install, one of {sorted(days)}")
    quiet = re.search(r'^"QuietUninstallString"="\\"(.*)\\" (.*)"$', entry, re.M)
    if not quiet:
        fail(f"the entry has no QuietUninstallString of a quoted program and its options: {entry}")

    print("# the shortcut starts the program; the close box ends it with status 0", flush=True)

    def run_and_close(*command):
        """Starts COMMAND, a start /wait of the program, closes the program's window by its close
        box, and returns start's status, and whether start had ended before the close."""
        started = wine.start(*command)
        window = ws.find_window(ws.TITLE)
        ended_early = started.poll() is not None
        if not window:
            fail(f"{command[-1]} showed no window")
        else:
            geometry = ws.x_geometry(window)
            if geometry != "600x500":
                fail(f"the installed program's window is {geometry}")
            close = wine.run(window_tool, ws.TITLE, "close")
            if close.returncode != 0:
                fail(f"closing: {close.stderr}")
        status = started.wait(30)
        # Wine takes a few seconds to end a program, and Windows keeps a running program's files.
        if not ws.wait_until(lambda: not wine.processes("pension-lottery.exe"), 30, 0.2):
            fail("the program's process stayed after its end")
        return status, ended_early

    status, ended_early = run_and_close("start", "/wait", "/unix", shortcut)
    print(f"status {status}", flush=True)
    if ended_early:
        # Wine's start /wait does not wait for a shortcut's program: Wine's shell starts it
        # through the shortcut, which hands back no process, and start returns at once, with
        # status 0 under Wine 8 and 4 under Wine 10. The shortcut's program, folder and
        # arguments, started as it names them, give the program's status.
        program, directory, arguments = shortcut_target(shortcut)
        print(f"start did not wait for the shortcut's program (Wine's fault); it names "
              f"{program} in {directory}, arguments '{arguments}'", flush=True)
        status, ended_early = run_and_close("start", "/wait", "/d", directory, program,
                                            *arguments.split())
        print(f"status {status}", flush=True)
        if ended_early:
            fail(f"start /wait {program} ended before the program")
    if status != 0:
        fail(f"the program started from the shortcut ended with {status}")

    print("# the entry's QuietUninstallString ends with status 0 once nothing is left",
          flush=True)
    if quiet:
        program = quiet.group(1).replace("\\\\", "\\")
        uninstall_began = time.monotonic()
        status = wine.status(program, *quiet.group(2).split())
        print(f"{program} {quiet.group(2)}: status {status} after "
              f"{time.monotonic() - uninstall_began:.2f} s", flush=True)
        if status != 0:
            fail(f"the uninstaller ended with {status}")
        # Checked at once: the uninstall has ended when the uninstaller does.
        if own_files() != before:
            fail(f"when the uninstaller ended, it had left {sorted(own_files() - before)}")
    wine.check_keys_gone([ws.UNINSTALL_KEY, r"HKLM\Software\Morvane\pension-lottery"])
    print(f"Wine test took {time.monotonic() - began:.1f} s", flush=True)
finally:
    wine.close()
ws.finish()
