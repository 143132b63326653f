#!/usr/bin/env python3
"""The installer under Wine where it could leave a broken install: over a running program, run
silently and by hand; the uninstaller while the program runs, silently and by hand; a second
install into another folder, and one that proposes the folder of the first. Also the uninstall
entry's values and the licences in the installed folder.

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
    text = read_window(question)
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


def wait_for_uninstaller():
    # A plain uninstaller copies itself to the temporary folder (~nsu.tmp) and returns at once.
    ws.wait_until(lambda: not wine.processes("~nsu"), 60, 0.2)


def new_window(known, seconds=30):
    found = ws.wait_until(lambda: [w for w in ws.x_windows(SETUP) if w not in known], seconds,
                          0.2)
    return found[0] if found else None


def key(window, name):
    subprocess.run(["xdotool", "key", "--window", window, name], check=True,
                   stderr=subprocess.DEVNULL)


def read_window(window):
    shot = ws.Screenshot(window)
    whole = (0, 0, shot.width - 1, shot.height - 1)
    return ws.read_text([(shot, whole, ws.luminance)], wine.work, "eng", single_line=False,
                        scale=2)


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

    print("# uninstalling while the program runs removes nothing", flush=True)
    entry_before = wine.uninstall_entry()
    # Run in place (_?=), the uninstaller returns its status. NSIS reads _?= only as the last
    # word of its command line, unquoted, so a batch file writes that line as it is.
    batch = os.path.join(wine.work, "uninstall.bat")
    with open(batch, "w") as file:
        file.write('@start "" /wait "C:\\Program Files\\pension-lottery\\Uninstall.exe" /S '
                   '_?=C:\\Program Files\\pension-lottery\r\n@exit %errorlevel%\r\n')
    result = wine.run("cmd", "/c", "Z:" + batch.replace("/", "\\"), timeout=60)
    print(f"uninstaller status {result.returncode}", flush=True)
    if result.returncode == 0:
        fail("the uninstaller ended with status 0 while the program ran")
    wine.run(os.path.join(folder, "Uninstall.exe"), "/S", timeout=60)
    wait_for_uninstaller()
    if files_under(folder) != before or wine.uninstall_entry() != entry_before:
        fail("an uninstall while the program ran removed part of it")
    # By hand it asks to close the program first; Cancel leaves it all.
    wine.start(os.path.join(folder, "Uninstall.exe"))
    cancel_close_question("uninstaller", ws.find_window(f"{ws.TITLE} Uninstall"))
    wait_for_uninstaller()
    if files_under(folder) != before or wine.uninstall_entry() != entry_before:
        fail("an uninstall by hand, cancelled, removed part of the program")
    menu = wine.windows_path(f"ProgramData/Microsoft/Windows/Start Menu/Programs/{ws.TITLE}")
    if sorted(os.listdir(menu)) != sorted([f"{ws.TITLE}.lnk", "Uninstall.lnk"]):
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

    print("# Retry once the program is closed installs; the finish page starts it",
          flush=True)
    interactive, wizard = to_install_button()
    question = new_window([wizard]) if wizard else None
    if not question:
        fail("the installer did not ask to close the running program")
    else:
        close_program(program)
        key(question, "Return")
        if not ws.wait_until(lambda: "Completing" in read_window(wizard), 60, 0.5):
            fail("the installer did not reach its finish page")
        print(f"finish page: {read_window(wizard)}", flush=True)
        # Finish, with the offer to start the program taken as it stands: checked.
        key(wizard, "Return")
        if not ws.find_window(ws.TITLE):
            fail("the finish page did not start the program")
        else:
            close_program()
    try:
        status = interactive.wait(30)
        print(f"installer status {status}", flush=True)
        if status != 0:
            fail(f"the install by hand ended with {status}")
    except subprocess.TimeoutExpired:
        interactive.kill()
        fail("the installer did not end")
    # The zip's and the installer's binaries are stripped apart, each with its own time stamp.
    after = files_under(folder)
    if unchanged() or set(after) != set(zipped) | {"Uninstall.exe"}:
        fail(f"the install by hand left the folder with {sorted(after)}")

    print("# an install into another folder removes the first copy", flush=True)
    other = wine.windows_path("AltDir/PL")
    result = wine.run(installer, "/S", "/D=C:\\AltDir\\PL", timeout=120)
    if result.returncode != 0:
        fail(f"the install into C:\\AltDir\\PL ended with {result.returncode}")
    if os.path.exists(folder):
        fail(f"the first copy stayed: {sorted(files_under(folder))}")
    if set(files_under(other)) != set(zipped) | {"Uninstall.exe"}:
        fail(f"C:\\AltDir\\PL holds {sorted(files_under(other))}")
    if r'"InstallLocation"="C:\\AltDir\\PL"' not in wine.uninstall_entry():
        fail(f"the entry does not name C:\\AltDir\\PL: {wine.uninstall_entry()}")

    print("# a later install proposes the folder of the first", flush=True)
    result = wine.run(installer, "/S", timeout=120)
    if result.returncode != 0 or os.path.exists(folder):
        fail(f"a later install (status {result.returncode}) did not go into C:\\AltDir\\PL")

    print("# the uninstaller removes everything, and no key of the author's stays", flush=True)
    wine.run(os.path.join(other, "Uninstall.exe"), "/S", timeout=60)
    wait_for_uninstaller()
    if os.path.exists(other) or wine.uninstall_entry():
        fail(f"after uninstalling, left: {os.path.exists(other) and sorted(files_under(other))}")
    for key_name in (r"HKLM\Software\Morvane", r"HKLM\Software\Wow6432Node\Morvane"):
        if wine.run("reg", "query", key_name).returncode == 0:
            fail(f"after uninstalling, the registry keeps {key_name}")
    print(f"Wine test took {time.monotonic() - began:.1f} s", flush=True)
finally:
    wine.close()
ws.finish()
