"""What the tests of the Windows program under Wine share (tst_wine_program.py,
tst_wine_installer.py): a Wine prefix of their own with a browser that only records what it is
asked to open, the program's window on the X server of DISPLAY (xvfb-run), and screenshots of
it read by Tesseract.

A test that cannot run here says why and exits with SKIPPED.
"""
import ctypes
import ctypes.util
import io
import os
import shutil
import subprocess
import sys
import time

from polling import wait_until  # noqa: F401  (the Wine tests use it as wine_support's)

try:
    from PIL import Image, ImageChops, ImageStat
except ImportError:
    print("SKIP: Pillow is not installed (scripts/install-dependencies test installs python3-pil)",
          flush=True)
    sys.exit(77)

SKIPPED = 77
TITLE = "연금복권 추첨기"
# The colours of the group box and of the digit boxes.
JO_BOX = (0x2E, 0x86, 0xAB)
DIGIT_BOX = (0x4A, 0x90, 0xE2)

# The program's entry among the installed programs.
UNINSTALL_KEY = (r"HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall"
                 r"\pension-lottery")
# Which fonts Windows draws a font's missing characters from, value by value.
SYSTEM_LINK = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink"

failures = []


def fail(message):
    print(f"FAIL: {message}", flush=True)
    failures.append(message)


def skip(reason):
    print(f"SKIP: {reason}", flush=True)
    sys.exit(SKIPPED)


def installer_arguments():
    """The installer tests' arguments: INSTALLER ZIP WINDOWS_WINDOW_EXE WORK_DIR. Skips the test
    when the package test made no packages."""
    installer, package, window_tool, work = sys.argv[1:5]
    for path in (installer, package):
        if not os.path.exists(path):
            skip(f"no {path}: its test (tst_windows_package) made none")
    return installer, package, window_tool, work


def finish():
    print("1 passed, 0 failed" if not failures else "0 passed, 1 failed", flush=True)
    sys.exit(1 if failures else 0)


def find_wine():
    for candidate in ("wine64", "/usr/lib/wine/wine64", "/usr/lib64/wine/wine64", "wine"):
        wine = shutil.which(candidate)
        if wine:
            break
    else:
        skip("Wine is not installed (scripts/install-dependencies test installs wine64)")
    for candidate in (os.path.join(os.path.dirname(wine), "wineserver"), "wineserver"):
        wineserver = shutil.which(candidate)
        if wineserver:
            return wine, wineserver
    skip(f"Wine's wineserver is not installed next to {wine}")


class Wine:
    """A Wine prefix in WORK (made afresh; most of a gigabyte, so not in /tmp), its server
    running until close(), and the recording browser: each opening is one line of
    WORK/opened, the address as the browser got it."""

    def __init__(self, work):
        if not os.environ.get("DISPLAY"):
            skip("no X server: run under xvfb-run")
        for tool in ("xdotool", "xwininfo", "xprop", "import", "tesseract"):
            if not shutil.which(tool):
                skip(f"{tool} is not installed (scripts/install-dependencies test installs it)")
        languages = subprocess.run(["tesseract", "--list-langs"], capture_output=True,
                                   text=True).stdout.split()
        for language in ("eng", "kor"):
            if language not in languages:
                skip(f"Tesseract cannot read '{language}' (Debian: tesseract-ocr-{language})")
        self.wine, self.wineserver = find_wine()
        self.work = os.path.abspath(work)
        shutil.rmtree(self.work, ignore_errors=True)
        for folder in ("home", "runtime", "prefix"):
            os.makedirs(os.path.join(self.work, folder), 0o700)
        self.opened = os.path.join(self.work, "opened")
        self.browser = os.path.join(self.work, "browser")
        with open(self.browser, "w") as script:
            script.write(f'#!/bin/sh\nprintf "%s\\n" "$*" >> "{self.opened}"\n')
        os.chmod(self.browser, 0o755)
        # Wine's menu builder and the .NET and browser-engine installers stay off, and Wine's
        # files stay in WORK.
        self.environment = dict(os.environ, WINEPREFIX=os.path.join(self.work, "prefix"),
                                WINEDEBUG="-all", HOME=os.path.join(self.work, "home"),
                                XDG_RUNTIME_DIR=os.path.join(self.work, "runtime"),
                                WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=")
        began = time.monotonic()
        # One server for every run; if the test is killed, it ends 10 s after its last program.
        if subprocess.run([self.wineserver, "-p10"], env=self.environment).returncode != 0:
            skip("wineserver does not start")
        boot = self.run("wineboot", "-i", timeout=150)
        if boot.returncode != 0:
            skip(f"Wine cannot make a prefix here: {boot.stderr[-1500:]}")
        print(f"Wine prefix made in {time.monotonic() - began:.1f} s", flush=True)
        # winebrowser hands a web address to the first program that this value names.
        self.set_registry(r"HKCU\Software\Wine\WineBrowser", "Browsers", "REG_SZ", self.browser)
        self.link_korean_font()

    def link_korean_font(self):
        """Windows draws the Hangul in its dialog fonts from a Korean font that it links to
        them (Malgun Gothic); without a link Wine draws boxes. The prefix links them, as
        Windows does, to the Korean font that fontconfig finds."""
        found = subprocess.run(["fc-match", "-f", "%{file}\n%{family[0]}\n%{lang}", ":lang=ko"],
                               capture_output=True, text=True).stdout.splitlines()
        if len(found) != 3 or "ko" not in found[2].split("|"):
            fail("fontconfig finds no Korean font to link the dialog fonts to")
            return
        link = f"{os.path.basename(found[0])},{found[1]}"
        for face in ("Tahoma", "Microsoft Sans Serif", "Segoe UI"):
            self.set_registry(SYSTEM_LINK, face, "REG_MULTI_SZ", link)

    def run(self, *arguments, timeout=60):
        return subprocess.run([self.wine, *arguments], env=self.environment, timeout=timeout,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              errors="replace")

    def status(self, *arguments, timeout=60):
        """The status of a run that ends when the program does: its output goes to no pipe, which
        a Windows program that it starts would inherit and hold open after it ended."""
        return subprocess.run([self.wine, *arguments], env=self.environment, timeout=timeout,
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode

    def start(self, *arguments):
        return subprocess.Popen([self.wine, *arguments], env=self.environment,
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True, errors="replace")

    def set_registry(self, key, name, kind, value):
        """Sets the value NAME of KEY, or with NAME None, the key's default value."""
        result = self.run("reg", "add", key, *(["/v", name] if name else ["/ve"]), "/t", kind,
                          "/d", str(value), "/f")
        if result.returncode != 0:
            fail(f"reg add {key} {name}: {result.stderr[-500:]}")

    def check_keys_gone(self, keys):
        """Fails for each of KEYS that the registry still holds after an uninstall."""
        for key in keys:
            if self.run("reg", "query", key).returncode == 0:
                fail(f"after uninstalling, the registry keeps {key}")

    def uninstall_entry(self):
        """The program's uninstall entry as regedit exports it, or "" where there is none. (reg
        query prints in the console's code page, which has no Hangul; regedit writes UTF-16.)"""
        # Wine 10's regedit asks in a message box when the key is missing, and waits on it.
        if self.run("reg", "query", UNINSTALL_KEY).returncode != 0:
            return ""
        exported = os.path.join(self.work, "entry.reg")
        if os.path.exists(exported):
            os.remove(exported)
        self.run("regedit", "/E", "Z:" + exported.replace("/", "\\"), UNINSTALL_KEY)
        try:
            with open(exported, encoding="utf-16") as file:
                return file.read()
        except OSError:
            return ""

    def openings(self):
        try:
            with open(self.opened) as file:
                return file.read().splitlines()
        except FileNotFoundError:
            return []

    def processes(self, fragment):
        """The processes of this prefix whose command line holds FRAGMENT."""
        found = []
        mine = f"WINEPREFIX={self.environment['WINEPREFIX']}".encode()
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as file:
                    command = file.read()
                with open(f"/proc/{pid}/environ", "rb") as file:
                    environment = file.read().split(b"\0")
            except OSError:
                continue
            if fragment.encode() in command and mine in environment:
                found.append(int(pid))
        return found

    def windows_name(self, path):
        """The name by which Windows programs reach PATH, a file of this machine."""
        return "Z:" + os.path.abspath(path).replace("/", "\\")

    def windows_path(self, path):
        return os.path.join(self.environment["WINEPREFIX"], "drive_c", path)

    def close(self):
        subprocess.run([self.wineserver, "-k"], env=self.environment)
        subprocess.run([self.wineserver, "-w"], env=self.environment)
        shutil.rmtree(self.work, ignore_errors=True)


def x_windows(title):
    """The X windows shown with this title."""
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                            capture_output=True, text=True, timeout=10)
    return result.stdout.split()


def find_window(title, seconds=30):
    windows = wait_until(lambda: x_windows(title), seconds, step=0.1)
    return windows[0] if windows else None


def x_exists(window):
    return subprocess.run(["xwininfo", "-id", window], capture_output=True,
                          timeout=10).returncode == 0


def press_key(window, name):
    """Presses and releases the key NAME in WINDOW. xdotool sends the press, then 12 ms later
    the release, to the window itself (XSendEvent); Wine 10 ends a message box on the press of
    Escape or Enter and destroys its X window at once, and xdotool then ends on the X error
    BadWindow for the release. The key has done its work then; any other error, or the window
    still there, fails."""
    result = subprocess.run(["xdotool", "key", "--window", window, name], capture_output=True,
                            text=True, timeout=10)
    if result.returncode == 0:
        return
    if "BadWindow" in result.stderr and not x_exists(window):
        print(f"{name} ended window {window} before xdotool released the key", flush=True)
        return
    fail(f"xdotool could not press {name} in window {window}: {result.stderr[-500:]}")


def x_geometry(window):
    info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True,
                          timeout=10).stdout
    values = dict(line.strip().split(": ", 1) for line in info.splitlines() if ": " in line)
    return f"{values.get('Width')}x{values.get('Height')}"


class Screenshot:
    """The window's pixels as the X server has them, as a Pillow image (RGB). Boxes are
    (left, top, right, bottom) with right and bottom inside, as the tests measure them."""

    def __init__(self, window):
        # With a time limit: import holds the X server while it copies the window, and would
        # hold it for good if the window went away under it. (Pillow's ImageGrab copies the
        # whole screen, with whatever lies over the window, not the window.)
        data = subprocess.run(["timeout", "10", "import", "-silent", "-window", window,
                               "-depth", "8", "ppm:-"],
                              capture_output=True, check=True).stdout
        with Image.open(io.BytesIO(data)) as image:
            assert image.format == "PPM" and image.mode == "RGB"
            self.image = image.copy()
        self.width, self.height = self.image.size

    @property
    def pixels(self):
        return self.image.tobytes()

    def lightness(self):
        """The sum of every channel of every pixel."""
        return sum(ImageStat.Stat(self.image).sum)

    def save(self, path):
        self.image.save(path)

    def at(self, x, y):
        return self.image.getpixel((x, y))

    def crop(self, box):
        left, top, right, bottom = box
        return self.image.crop((left, top, right + 1, bottom + 1))

    def region(self, box):
        return self.crop(box).tobytes()

    def boxes(self, colour):
        """The rectangles filled with this colour, left to right: runs of columns that hold it,
        each as tall as its pixels of the colour reach."""
        mask = colour_mask(self.image, colour)
        boxes = []
        for left, right in runs(lines_holding(mask, (0, 0, self.width - 1, self.height - 1),
                                              columns=True)):
            _, top, _, bottom = mask.crop((left, 0, right + 1, self.height)).getbbox()
            boxes.append((left, top, right, bottom - 1))
        return boxes

    def ink(self, box, mask_of):
        """The bounding box of the pixels in BOX that mask_of(image), a mask, holds, or None."""
        found = mask_of(self.crop(box)).getbbox()
        if not found:
            return None
        return (box[0] + found[0], box[1] + found[1], box[0] + found[2] - 1,
                box[1] + found[3] - 1)


def colour_mask(image, colour):
    """A mask (mode L) of the pixels of IMAGE that are COLOUR."""
    bands = [band.point(lambda value, wanted=wanted: 255 if value == wanted else 0)
             for band, wanted in zip(image.split(), colour)]
    return ImageChops.darker(ImageChops.darker(bands[0], bands[1]), bands[2])


def band_mask(image, low, high):
    """A mask of the pixels of IMAGE whose channels lie each between LOW and HIGH, inclusive."""
    bands = [band.point(lambda value, a=a, b=b: 255 if a <= value <= b else 0)
             for band, a, b in zip(image.split(), low, high)]
    return ImageChops.darker(ImageChops.darker(bands[0], bands[1]), bands[2])


def lines_holding(mask, box, columns=False):
    """The rows (or COLUMNS) of BOX in which MASK holds a pixel."""
    left, top, right, bottom = box
    if columns:
        return [x for x in range(left, right + 1)
                if mask.crop((x, top, x + 1, bottom + 1)).getbbox()]
    return [y for y in range(top, bottom + 1) if mask.crop((left, y, right + 1, y + 1)).getbbox()]


def runs(numbers):
    """The (first, last) of each run of consecutive numbers in the sorted NUMBERS."""
    found = []
    for number in numbers:
        if found and found[-1][1] == number - 1:
            found[-1][1] = number
        else:
            found.append([number, number])
    return [tuple(run) for run in found]


class _XImage(ctypes.Structure):
    """The first fields of Xlib's XImage."""
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int)]


class RegionWatch:
    """Reads a region of a window straight from the X server through libX11, in a millisecond or
    two a read, into the same buffer each time. Pillow has no equivalent: ImageGrab opens a new
    connection and copies the whole screen for each grab, 30 to 250 ms at 1600x1200 here, longer
    than the 80 ms between two changes of the digits that these reads must tell apart; and
    ImageMagick's import takes a tenth of a second."""

    ALL_PLANES, Z_PIXMAP = 0xFFFFFFFF, 2

    def __init__(self, window, box):
        x11 = self.x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        area = [ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                ctypes.c_int]
        x11.XGetImage.restype = ctypes.POINTER(_XImage)
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, *area]
        x11.XGetSubImage.restype = ctypes.c_void_p
        x11.XGetSubImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, *area,
                                     ctypes.POINTER(_XImage), ctypes.c_int, ctypes.c_int]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = x11.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("cannot open the X display")
        left, top, right, bottom = box
        self.request = (int(window), left, top, right - left + 1, bottom - top + 1,
                        self.ALL_PLANES, self.Z_PIXMAP)
        # Made once, then read into again and again.
        self.image = x11.XGetImage(self.display, *self.request)
        if not self.image:
            raise RuntimeError("cannot read the window")
        self.size = self.image.contents.bytes_per_line * self.image.contents.height

    def read(self):
        self.x11.XGetSubImage(self.display, *self.request, self.image, 0, 0)
        return ctypes.string_at(self.image.contents.data, self.size)

    def watch(self, seconds, until_first=False):
        """The monotonic times, over SECONDS, at which the region's pixels changed; with
        UNTIL_FIRST, only the first."""
        changes = []
        last = self.read()
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and not (until_first and changes):
            pixels = self.read()
            if pixels != last:
                changes.append(time.monotonic())
                last = pixels
            time.sleep(0.002)
        return changes

    def close(self):
        self.x11.XCloseDisplay(self.display)


def luminance(image):
    """The grey of IMAGE as a person sees it (ITU-R 601: 299, 587 and 114 thousandths)."""
    return image.convert("L")


def read_text(pieces, work, language, single_line=True, characters=None, scale=1, height=None,
              one_character=False):
    """What Tesseract reads in PIECES, a list of (screenshot, box, shade) laid side by side:
    shade(image) gives the greys (mode L) of the box's image, 0 for ink. Each piece is scaled by
    SCALE, or to HEIGHT (averaging the pixels that it merges), and framed in 20 white pixels."""
    greys = []
    for shot, box, shade in pieces:
        grey = shade(shot.crop(box))
        factor = height / grey.height if height else scale
        size = (max(1, round(grey.width * factor)), max(1, round(grey.height * factor)))
        # Whole factors repeat each pixel, as ImageMagick's -scale did.
        whole = factor == int(factor)
        greys.append(grey.resize(size, Image.NEAREST if whole else Image.BOX))
    image = Image.new("L", (sum(grey.width + 40 for grey in greys),
                            max(grey.height + 40 for grey in greys)), 255)
    left = 0
    for grey in greys:
        image.paste(grey, (left + 20, 20))
        left += grey.width + 40
    path = os.path.join(work, "ocr.png")
    image.save(path)
    mode = "10" if one_character else "7" if single_line else "6"
    command = ["tesseract", path, "-", "-l", language, "--psm", mode]
    if characters:
        command += ["-c", f"tessedit_char_whitelist={characters}"]
    # One thread: Tesseract's OpenMP threads spin while they wait, and beside the other tests
    # a reading then takes minutes instead of seconds.
    result = subprocess.run(command, capture_output=True, text=True,
                            env=dict(os.environ, OMP_THREAD_LIMIT="1"))
    return " ".join(result.stdout.split())
