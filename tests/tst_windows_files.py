#!/usr/bin/env python3
"""Reads what the Windows packages say about themselves, without running them:
 - the zip's folder carries the program's licence (LICENSE.txt, the source's LICENSE) and
   NOTICES.txt, with the full texts of Qt's LGPL-3 and the GPL-3, GCC's runtime library
   exception and winpthreads' notice, where Qt's source is and how it was configured, and, for
   each Qt DLL, the libraries built into it, found by their own strings in the DLL; where
   the Corresponding Source of Qt is, with the written offer; GCC's runtime and winpthreads
   named by the versions of the Debian packages that hold the DLLs;
 - the executable's version information (its names, versions and copyright) and its manifest
   (asInvoker, Windows 10 and 11, per-monitor DPI awareness, version 2, as Qt 6 sets it);
 - the installer's version information and its DPI awareness.

Usage: tst_windows_files.py ZIP INSTALLER SOURCE_DIR VERSION AUTHOR
"""
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pe_resources  # noqa: E402

package, installer, source, version, author = sys.argv[1:6]
NAME = "연금복권 추첨기"
failures = []


def fail(message):
    print(f"FAIL: {message}", flush=True)
    failures.append(message)


for path in (package, installer):
    if not os.path.exists(path):
        print(f"SKIP: no {path}: its test (tst_windows_package) made none")
        sys.exit(77)

def check_corresponding_source(notices):
    """The notices say where the Corresponding Source of Qt is, and make the written offer."""
    folder = os.path.basename(package)[:-len(".zip")] + "-qt-source"
    flat = " ".join(notices.split())
    for text in (f"as the folder {folder} beside", "Written offer: for at least three years",
                 "gives anyone who has these DLLs", f"{author}",
                 "no more than the cost of physically making and sending it"):
        if text not in flat:
            fail(f"the notices lack {text!r} of the Corresponding Source and its offer")


def check_runtime_versions(notices):
    """The GCC runtime and winpthreads are named by the versions of the Debian packages that
    hold the DLLs."""
    flat = " ".join(notices.split())
    for dll in ("libstdc++-6.dll", "libgcc_s_seh-1.dll", "libwinpthread-1.dll"):
        path = subprocess.run(["x86_64-w64-mingw32-g++-posix", f"-print-file-name={dll}"],
                              capture_output=True, text=True).stdout.strip()
        owner = subprocess.run(["dpkg-query", "-S", os.path.realpath(path)],
                               capture_output=True, text=True).stdout.split(":")[0]
        if not owner:
            print(f"SKIP: no Debian package here holds {dll}; its version is not checked")
            continue
        version = subprocess.run(["dpkg-query", "-W", "-f=${Version}", owner],
                                 capture_output=True, text=True).stdout
        if f"of Debian's package {owner} {version}," not in flat:
            fail(f"the notices do not name {dll} as {owner} {version}")
        else:
            print(f"{dll}: {owner} {version}", flush=True)


top = os.path.basename(package)[:-len(".zip")] + "/"
with zipfile.ZipFile(package) as archive:
    def member(name):
        return archive.read(top + name)

    names = set(archive.namelist())
    for name in ("LICENSE.txt", "NOTICES.txt"):
        if top + name not in names:
            fail(f"the zip holds no {name}")
    with open(os.path.join(source, "LICENSE"), encoding="utf-8") as file:
        licence = file.read()
    if top + "LICENSE.txt" in names:
        shipped = member("LICENSE.txt").decode("utf-8")
        if shipped.replace("\r\n", "\n") != licence or "\n" in shipped.replace("\r\n", ""):
            fail("LICENSE.txt is not the program's licence with Windows line ends")
    notices = member("NOTICES.txt").decode("utf-8") if top + "NOTICES.txt" in names else ""
    notices = notices.replace("\r\n", "\n")

    # Strings that each bundled library puts into its DLL (patterns: zlib's names its
    # version), and how the notices name it.
    bundled = [
        ("Qt6Core.dll", "zlib", rb"deflate [0-9.]+ Copyright"),
        ("Qt6Core.dll", "PCRE2", rb"PCRE2 does not support"),
        ("Qt6Gui.dll", "libpng", rb"libpng version"),
        ("Qt6Gui.dll", "FreeType", rb"FREETYPE_PROPERTIES"),
        ("Qt6Gui.dll", "HarfBuzz", rb"HB_SHAPER_LIST"),
    ]
    # Part 2 of the notices, then each DLL's piece of it, from its "NAME holds:" line on.
    headings = list(re.finditer(r"^\d+\. .*\n=+$", notices, re.M))
    second = next((notices[heading.end():after.start()] for heading, after
                   in zip(headings, headings[1:]) if heading.group().startswith("2. ")), "")
    pieces = re.split(r"^(\S+\.dll)(?: holds:|: no third-party code of its own\.)$", second,
                      flags=re.M)
    parts = dict(zip(pieces[1::2], pieces[2::2]))
    for dll in ("Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll", "platforms/qwindows.dll",
                "styles/qmodernwindowsstyle.dll"):
        if dll not in parts:
            fail(f"the notices have no part for {dll}")
    for dll, library, marker in bundled:
        if not re.search(marker, member(dll)):
            fail(f"{dll} no longer holds {marker!r}: this test's table is out of date")
        elif not re.search(rf"^-+\n{re.escape(library)}[ \n]", parts.get(dll, ""), re.M | re.I):
            fail(f"{library}, built into {dll}, is not named in its part of the notices")
    version_3 = "\n                       Version 3, 29 June 2007"
    for text in ("GNU LESSER GENERAL PUBLIC LICENSE" + version_3,
                 "GNU GENERAL PUBLIC LICENSE" + version_3,
                 "GCC RUNTIME LIBRARY EXCEPTION", "mingw-w64-libraries/winpthreads/*",
                 "Debian's source package qt6-base, version", "-xplatform win32-g++",
                 "snapshot.debian.org/package/qt6-base/", "The build ran Qt's tools",
                 licence.split("\n\n", 2)[2][:200]):
        if text not in notices:
            fail(f"the notices lack {text!r}")
    print(f"NOTICES.txt: {len(notices)} characters; "
          + "; ".join(f"{dll}: {len(re.findall(r'^-{78}$', part, re.M)) // 2} libraries"
                      for dll, part in sorted(parts.items())), flush=True)

    check_corresponding_source(notices)
    check_runtime_versions(notices)

    program = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"tst_windows_files-{os.getpid()}")
    with open(program, "wb") as file:
        file.write(member("pension-lottery.exe"))
try:
    resources = pe_resources.Resources(program)
    found = resources.version()
    manifest = resources.manifest()
finally:
    os.remove(program)

numbers = ".".join((version.split(".") + ["0"] * 4)[:4])
if not found:
    fail("the executable carries no version information")
else:
    file_version, product_version, tables = found
    print(f"pension-lottery.exe: {file_version}, {tables}", flush=True)
    expected = {"FileDescription": NAME, "ProductName": NAME, "CompanyName": author,
                "FileVersion": numbers, "ProductVersion": version,
                "OriginalFilename": "pension-lottery.exe",
                "LegalCopyright": licence.split("\n")[2].replace("(c)", "©")}
    if (file_version, product_version) != (numbers, numbers):
        fail(f"the fixed versions are {file_version} and {product_version}")
    strings = tables.get("041204b0", {})
    for key, value in expected.items():
        if strings.get(key) != value:
            fail(f"the executable's {key} is {strings.get(key)!r}, not {value!r}")

if not manifest:
    fail("the executable carries no manifest")
else:
    document = ElementTree.fromstring(manifest)
    v1, v3 = "{urn:schemas-microsoft-com:asm.v1}", "{urn:schemas-microsoft-com:asm.v3}"
    level = document.find(f"{v3}trustInfo/{v3}security/{v3}requestedPrivileges/"
                          f"{v3}requestedExecutionLevel")
    if level is None or level.get("level") != "asInvoker":
        fail("the manifest does not ask to run as the invoker")
    compatibility = "{urn:schemas-microsoft-com:compatibility.v1}"
    systems = [element.get("Id") for element in
               document.iter(f"{compatibility}supportedOS")]
    if systems != ["{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"]:
        fail(f"the manifest names these systems: {systems}")
    awareness = document.find(f"{v3}application/{v3}windowsSettings/"
                              "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
                              "dpiAwareness")
    if awareness is None or awareness.text != "PerMonitorV2":
        fail("the manifest does not make the program per-monitor DPI aware (version 2)")
    if document.find(f"{v1}assemblyIdentity").get("version") != numbers:
        fail("the manifest's version is not the program's")

resources = pe_resources.Resources(installer)
found = resources.version()
if not found:
    fail("the installer carries no version information")
else:
    _, product_version, tables = found
    print(f"installer: {product_version}, {tables}", flush=True)
    strings = next(iter(tables.values()), {})
    if product_version != numbers or strings.get("ProductVersion") != version:
        fail(f"the installer's version is {product_version}, {strings.get('ProductVersion')}")
    for key, value in (("ProductName", NAME), ("CompanyName", author)):
        if strings.get(key) != value:
            fail(f"the installer's {key} is {strings.get(key)!r}, not {value!r}")
manifest = resources.manifest() or ""
if not re.search(r"<(\w+:)?dpiAware[^>]*>\s*true", manifest):
    fail(f"the installer is not DPI aware; its manifest: {manifest}")

print("1 passed, 0 failed" if not failures else "0 passed, 1 failed")
sys.exit(1 if failures else 0)
