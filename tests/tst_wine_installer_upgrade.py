#!/usr/bin/env python3
"""The installer under Wine where it could leave a broken install: over a running program, run
silently and by hand; the uninstaller while the program runs, silently and by hand, as users
type it and as NSIS documents it, which must end with status 2; a second install into another
folder, and one that proposes the folder of the first; an upgrade from 0.9.0 (made by
tst_windows_package.sh), which removes the plugin that only 0.9.0 ships, and one during which
the program is started, at points where a test build of the installer waits, which must leave
0.9.0 whole. Also the uninstall entry's values and the licences in the installed folder, and the
finish page of an install by hand: it offers to start the program only where the desktop has a
shell, as whose user it starts it (Wine 10's, not Wine 8's), and Finish then starts the program
with its window.

Usage: tst_wine_installer_upgrade.py INSTALLER ZIP WINDOWS_WINDOW_EXE WORK_DIR
Exits 77 (skipped) when Wine or the packages cannot run here.
"""
import hashlib
import os
import re
import subprocess
import sys
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_support as ws  # noqa: E402
from wine_support import fail  # noqa: E402

installer, package, window_tool, work = ws.installer_arguments()
SETUP = f"{ws.TITLE} Setup"
# Beside the packages: 0.9.0's installer, and this version's test build that waits.
OLDER = os.path.join(os.path.dirname(installer), "older", "pension-lottery-0.9.0-win64.exe")
PAUSED = os.path.join(os.path.dirname(installer), "paused", os.path.basename(installer))
# The installer's own files in the folder, besides the zip's.
OWN = {"Uninstall.exe", "Uninstall-core.exe", "installed-files.txt"}



def ended(process, seconds, what):
    """The status with which PROCESS ends within SECONDS; None, with a failure, when it does not,
    and then it is ended."""
    try:
        status = process.wait(seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        fail(f"{what} did not end")
        return None
    print(f"{what} ended with status {status}", flush=True)
    return status

def files_under(root):
    found = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "rb") as file:
                found[os.path.relpath(path, root)] = hashlib.md5(file.read()).hexdigest()
    return found


def cancel_close_question(asker, question):
    """Checks that QUESTION, the window the installer or uninstaller showed, asks to close the
    running program, and answers it with Cancel."""
    if not question:
        fail(f"the {asker} did not ask to close the running program")
        return
    text = read_until(question, "is running")
    print(f"asked: {text}", flush=True)
    if "is running" not in text:
        fail(f"the {asker}'s question reads: {text}")
    key(question, "Escape")


def start_program(folder):
    program = wine.start(os.path.join(folder, "pension-lottery.exe"))
    if not ws.find_window(ws.TITLE):
        fail(f"the program in {folder} showed no window")
    return program


def close_program(program=None):
    close = wine.run(window_tool, ws.TITLE, "close")
    if close.returncode != 0:
        fail(f"closing the program: {close.stderr}")
    if program:
        program.wait(30)
    # Windows keeps a running program's files until its process has ended.
    if not ws.wait_until(lambda: not wine.processes("pension-lottery.exe"), 30, 0.2):
        fail("the program's process stayed after its end")


def new_window(known, seconds=30):
    found = ws.wait_until(lambda: [w for w in ws.x_windows(SETUP) if w not in known], seconds,
                          0.2)
    return found[0] if found else None


def key(window, name):
    ws.press_key(window, name)


def read_window(window):
    shot = ws.Screenshot(window)
    whole = (0, 0, shot.width - 1, shot.height - 1)
    return ws.read_text([(shot, whole, ws.luminance)], wine.work, "eng", single_line=False,
                        scale=2)


def read_until(window, phrase, seconds=10):
    """The window's text once it holds PHRASE (a new window may be shown before it is drawn),
    or the last one read."""
    read = [""]

    def holds():
        read[0] = read_window(window)
        return phrase in read[0]

    ws.wait_until(holds, seconds, 0.3)
    return read[0]


def upgrade_from_older():
    """0.9.0, then this version over it: where the program is started while the files are
    copied, silently and by hand, 0.9.0 stays whole with its entry; else only this version's
    files stay."""
    for path in (OLDER, PAUSED):
        if not os.path.exists(path):
            fail(f"no {path}: tst_windows_package made none")
            return
    folder = wine.windows_path("Program Files/pension-lottery")
    pauses = wine.windows_path("installer-test")
    os.makedirs(pauses, exist_ok=True)

    def install_older():
        result = wine.run(OLDER, "/S", timeout=120)
        if result.returncode != 0:
            fail(f"0.9.0's installer ended with {result.returncode}")
        older = files_under(folder)
        if "imageformats/qico.dll" not in older:
            fail(f"0.9.0 is installed without its plugin: {sorted(older)}")
        return older, wine.uninstall_entry()

    def whole(older, entry, how):
        if files_under(folder) != older:
            changed = {name for name in set(older) | set(files_under(folder))
                       if older.get(name) != files_under(folder).get(name)}
            fail(f"{how}: 0.9.0's folder changed in {sorted(changed)}")
        if wine.uninstall_entry() != entry:
            fail(f"{how}: the entry changed to {wine.uninstall_entry()}")
        for beside in ("pension-lottery.new", "pension-lottery.old"):
            if os.path.exists(wine.windows_path(f"Program Files/{beside}")):
                fail(f"{how}: Program Files\\{beside} was left")

    def upgraded(how):
        found = set(files_under(folder))
        if found != set(zipped) | OWN:
            fail(f"{how}: the folder differs from this version's by "
                 f"{sorted(found ^ (set(zipped) | OWN))}")
        if '"DisplayVersion"="0.9.0"' in wine.uninstall_entry():
            fail(f"{how}: the entry still names 0.9.0")

    def pause_at(point):
        """Makes the test build wait at POINT; returns a function that waits until it does."""
        for name in os.listdir(pauses):
            os.remove(os.path.join(pauses, name))
        open(os.path.join(pauses, f"{point}.wait"), "w").close()
        return lambda: ws.wait_until(
            lambda: os.path.exists(os.path.join(pauses, f"{point}.reached")), 60, 0.05)

    def go_on(point):
        open(os.path.join(pauses, f"{point}.go"), "w").close()

    print("# 0.9.0, then this version silently over it: its plugin goes", flush=True)
    install_older()
    result = wine.run(installer, "/S", timeout=120)
    if result.returncode != 0:
        fail(f"the upgrade from 0.9.0 ended with {result.returncode}")
    upgraded("the silent upgrade from 0.9.0")

    # The points where the test build waits: while it copies the files (four of them copied),
    # and once they are all copied, before it puts them in place.
    for point in ("copying", "copied"):
        print(f"# the program started while the silent upgrade is {point}: 0.9.0 stays, status 2",
              flush=True)
        older, entry = install_older()
        reached = pause_at(point)
        upgrade = wine.start(PAUSED, "/S")
        if not reached():
            fail(f"the test build of the installer never reached '{point}'")
        program = start_program(folder)
        go_on(point)
        status = ended(upgrade, 120, "the upgrade during which the program started")
        if status not in (None, 2):
            fail(f"the upgrade during which the program started ended with {status}")
        whole(older, entry, f"the program started while the silent upgrade was {point}")
        close_program(program)

    print("# by hand, the program started once the files are copied: asked to close it; Cancel "
          "leaves 0.9.0, Retry once it is closed upgrades", flush=True)
    older, entry = install_older()
    for answer in ("Escape", "Return"):
        reached = pause_at("copied")
        interactive = wine.start(PAUSED)
        wizard = ws.find_window(SETUP)
        if not wizard:
            fail("the installer showed no window")
            return
        for page in ("Welcome", "License Agreement", "Choose Install Location"):
            if not ws.wait_until(lambda: page in read_window(wizard), 20, 0.5):
                fail(f"the installer did not show its page '{page}'")
            key(wizard, "Return")
        if not reached():
            fail("the test build of the installer never reached 'copied'")
        program = start_program(folder)
        go_on("copied")
        question = new_window([wizard])
        if not question or "is running" not in read_until(question, "is running"):
            fail("the installer did not ask to close the program started while it copied")
            interactive.kill()
            return
        if answer == "Return":
            close_program(program)
        key(question, answer)
        if answer == "Return":
            if not ws.wait_until(lambda: "Completing" in read_window(wizard), 60, 0.5):
                fail("the installer did not reach its finish page")
            key(wizard, "Return")
        try:
            status = interactive.wait(60)
        except subprocess.TimeoutExpired:
            interactive.kill()
            fail("the installer by hand did not end")
            return
        print(f"installer status {status}", flush=True)
        if answer == "Escape":
            if status != 2:
                fail(f"the upgrade by hand, cancelled, ended with {status}")
            whole(older, entry, "the upgrade by hand, cancelled")
            close_program(program)
        else:
            if status != 0:
                fail(f"the upgrade by hand, retried, ended with {status}")
            # Where the finish page offers to, Finish has started the program (Run stays ticked).
            if wine.run(window_tool, "shell").returncode == 0:
                if not ws.find_window(ws.TITLE):
                    fail("Finish of the upgrade by hand started no program with a window")
                close_program()
            upgraded("the upgrade by hand, retried")

    print("# the uninstaller leaves nothing by the time it ends", flush=True)
    uninstall_began = time.monotonic()
    status = wine.status(os.path.join(folder, "Uninstall.exe"), "/S")
    print(f"Uninstall.exe /S: status {status} after {time.monotonic() - uninstall_began:.2f} s",
          flush=True)
    if status != 0 or os.path.exists(folder):
        fail(f"the uninstaller ended with {status}, the folder left: {os.path.exists(folder)}")


began = time.monotonic()
wine = ws.Wine(work)
try:
    folder = wine.windows_path("Program Files/pension-lottery")
    with zipfile.ZipFile(package) as archive:
        top = os.path.basename(package)[:-len(".zip")] + "/"
        zipped = {name[len(top):]: hashlib.md5(archive.read(name)).hexdigest()
                  for name in archive.namelist() if not name.endswith("/")}

    print("# a silent install: the licences, the uninstall entry", flush=True)
    result = wine.run(installer, "/S", timeout=120)
    if result.returncode != 0:
        fail(f"the installer ended with {result.returncode}")
    installed = files_under(folder)
    for name in ("LICENSE.txt", "NOTICES.txt"):
        if installed.get(name) != zipped.get(name):
            fail(f"the installed {name} is not the zip's")
    values = wine.uninstall_entry()
    print(values, flush=True)
    size = sum(os.path.getsize(os.path.join(folder, name)) for name in installed)
    estimated = re.search(r'^"EstimatedSize"=dword:([0-9a-f]{8})$', values, re.M)
    if not estimated or abs(int(estimated.group(1), 16) - size / 1024) > size / 1024 * 0.1:
        fail(f"EstimatedSize is not the folder's {size / 1024:.0f} KB")
    if not re.search(r'^"InstallDate"="20\d{6}"$', values, re.M):
        fail("the uninstall entry has no InstallDate of the form YYYYMMDD")
    for value in ('"NoModify"=dword:00000001', '"NoRepair"=dword:00000001',
                  r'"InstallLocation"="C:\\Program Files\\pension-lottery"',
                  r'"QuietUninstallString"="\"C:\\Program Files\\pension-lottery'
                  r'\\Uninstall.exe\" /S"'):
        if value not in values:
            fail(f"the uninstall entry lacks {value}")

    # A file of the old copy that a replacement would overwrite: it must stay as it is.
    marker = os.path.join(folder, "NOTICES.txt")

    def mark():
        with open(marker, "w") as file:
            file.write("the installed copy before\n")

    def unchanged():
        with open(marker) as file:
            return file.read() == "the installed copy before\n"

    mark()
    before = files_under(folder)
    program = start_program(folder)

    print("# a silent install over the running program fails and changes nothing",
          flush=True)
    result = wine.run(installer, "/S", timeout=120)
    print(f"installer status {result.returncode}", flush=True)
    if result.returncode == 0:
        fail("a silent install over the running program ended with status 0")
    if files_under(folder) != before:
        fail("a silent install over the running program changed the folder")

    print("# uninstalling while the program runs removes nothing and ends with status 2",
          flush=True)
    entry_before = wine.uninstall_entry()
    # As users type it, and with _?= as NSIS documents it: last on the line, unquoted, which a
    # batch file writes as it is.
    batch = os.path.join(wine.work, "uninstall.bat")
    with open(batch, "w") as file:
        file.write('@start "" /wait "C:\\Program Files\\pension-lottery\\Uninstall.exe" /S '
                   '_?=C:\\Program Files\\pension-lottery\r\n@exit %errorlevel%\r\n')
    for way, command in (("Uninstall.exe /S", [os.path.join(folder, "Uninstall.exe"), "/S"]),
                         ("Uninstall.exe /S _?=", ["cmd", "/c", wine.windows_name(batch)])):
        uninstall_began = time.monotonic()
        status = wine.status(*command)
        print(f"{way}: status {status} after {time.monotonic() - uninstall_began:.2f} s",
              flush=True)
        if status != 2:
            fail(f"{way} ended with status {status} while the program ran")
        if files_under(folder) != before or wine.uninstall_entry() != entry_before:
            fail(f"{way} while the program ran removed part of it")
    # By hand it asks to close the program first; Cancel leaves it all.
    by_hand = wine.start(os.path.join(folder, "Uninstall.exe"))
    cancel_close_question("uninstaller", ws.find_window(f"{ws.TITLE} Uninstall"))
    status = ended(by_hand, 30, "the uninstaller by hand, cancelled,")
    if status not in (None, 2):
        fail(f"the uninstaller by hand, cancelled, ended with status {status}")
    if files_under(folder) != before or wine.uninstall_entry() != entry_before:
        fail("an uninstall by hand, cancelled, removed part of the program")
    menu = wine.windows_path(f"ProgramData/Microsoft/Windows/Start Menu/Programs/{ws.TITLE}")
    if sorted(os.listdir(menu)) != sorted([f"{ws.TITLE}.lnk", "NOTICES.lnk"]):
        fail(f"an uninstall while the program ran left the Start menu with {os.listdir(menu)}")

    print("# by hand over the running program: asked to close it; Cancel changes nothing",
          flush=True)

    def to_install_button():
        """Starts the installer by hand and goes to its Install button; returns its process and
        its wizard's window."""
        process = wine.start(installer)
        wizard = ws.find_window(SETUP)
        if not wizard:
            fail("the installer showed no window")
            return process, None
        # Next on the welcome page, I Agree on the licence, Install on the folder's page.
        for page in ("Welcome", "License Agreement", "Choose Install Location"):
            if not ws.wait_until(lambda: page in read_window(wizard), 20, 0.5):
                fail(f"the installer did not show its page '{page}'")
            key(wizard, "Return")
        return process, wizard

    interactive, wizard = to_install_button()
    cancel_close_question("installer", new_window([wizard]) if wizard else None)
    try:
        status = interactive.wait(30)
        print(f"installer status {status}", flush=True)
        if status == 0:
            fail("the installer left by Cancel ended with status 0")
    except subprocess.TimeoutExpired:
        interactive.kill()
        fail("the installer did not end on Cancel")
    if files_under(folder) != before:
        fail("the installer left by Cancel changed the folder")

    # The finish page offers to start the program only where the desktop has a shell (Wine 10's
    # explorer has one, Wine 8's none), whose user it starts it as, never as the administrator
    # the installer runs as.
    shell = wine.run(window_tool, "shell").returncode == 0
    print("# Retry once the program is closed installs; the finish page offers to start it "
          f"only where the desktop has a shell ({'one' if shell else 'none'} here), and Finish, "
          "with Run ticked, then starts it with its window", flush=True)
    interactive, wizard = to_install_button()
    question = new_window([wizard]) if wizard else None
    if not question:
        fail("the installer did not ask to close the running program")
    else:
        close_program(program)
        key(question, "Return")
        if not ws.wait_until(lambda: "Completing" in read_window(wizard), 60, 0.5):
            fail("the installer did not reach its finish page")
        # The page's check box, as Windows lists the controls shown (Tesseract misses it), in
        # the wizard, whose title has gained a space at its end.
        title = subprocess.run(["xdotool", "getwindowname", wizard], capture_output=True,
                               text=True, timeout=10).stdout.rstrip("\n")
        listed = wine.run(window_tool, title, "shown")
        shown = [text.strip().replace("&", "") for text in listed.stdout.splitlines()]
        print(f"finish page, titled '{title}': {shown} {listed.stderr.strip()}", flush=True)
        offered = f"Run {ws.TITLE}" in shown
        if offered != shell:
            fail(f"the finish page {'offers' if offered else 'does not offer'} to start the "
                 f"program where the desktop has {'a' if shell else 'no'} shell: {shown}")
        key(wizard, "Return")
    try:
        status = interactive.wait(30)
        print(f"installer status {status}", flush=True)
        if status != 0:
            fail(f"the install by hand ended with {status}")
    except subprocess.TimeoutExpired:
        interactive.kill()
        fail("the installer did not end")
    if question and offered:
        # Started once the installer has ended: its window is shown, as the program's is.
        window = ws.find_window(ws.TITLE)
        if not window:
            fail("Finish with Run ticked started no program with a window: "
                 f"processes {wine.processes('pension-lottery.exe')}")
        elif ws.x_geometry(window) != "600x500":
            fail(f"the program started by Finish has a window of {ws.x_geometry(window)}")
        if window or wine.processes("pension-lottery.exe"):
            close_program()
    elif wine.processes("pension-lottery.exe"):
        fail("the finish page started the program though it offered not to")
        ws.find_window(ws.TITLE)
        close_program()
    # The zip's and the installer's binaries are stripped apart, each with its own time stamp.
    after = files_under(folder)
    if unchanged() or set(after) != set(zipped) | OWN:
        fail(f"the install by hand left the folder with {sorted(after)}")

    print("# an install into another folder removes the first copy", flush=True)
    other = wine.windows_path("AltDir/PL")
    result = wine.run(installer, "/S", "/D=C:\\AltDir\\PL", timeout=120)
    if result.returncode != 0:
        fail(f"the install into C:\\AltDir\\PL ended with {result.returncode}")
    if os.path.exists(folder):
        fail(f"the first copy stayed: {sorted(files_under(folder))}")
    if set(files_under(other)) != set(zipped) | OWN:
        fail(f"C:\\AltDir\\PL holds {sorted(files_under(other))}")
    if r'"InstallLocation"="C:\\AltDir\\PL"' not in wine.uninstall_entry():
        fail(f"the entry does not name C:\\AltDir\\PL: {wine.uninstall_entry()}")

    print("# a later install proposes the folder of the first", flush=True)
    result = wine.run(installer, "/S", timeout=120)
    if result.returncode != 0 or os.path.exists(folder):
        fail(f"a later install (status {result.returncode}) did not go into C:\\AltDir\\PL")

    print("# the uninstaller removes everything by the time it ends, and no key of the author's "
          "stays", flush=True)
    status = wine.status(os.path.join(other, "Uninstall.exe"), "/S")
    if status != 0:
        fail(f"the uninstaller ended with {status}")
    if os.path.exists(other) or wine.uninstall_entry():
        fail(f"after uninstalling, left: {os.path.exists(other) and sorted(files_under(other))}")
    wine.check_keys_gone([r"HKLM\Software\Morvane", r"HKLM\Software\Wow6432Node\Morvane"])
    upgrade_from_older()
    print(f"Wine test took {time.monotonic() - began:.1f} s", flush=True)
finally:
    wine.close()
ws.finish()
