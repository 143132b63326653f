#!/usr/bin/env bash
# Compiles the Windows code with MinGW-w64, as a Windows build of the program would: the entry
# point and the window's guard against maximising (checked against the cross Qt's headers, or
# where it is not built, against this machine's Qt headers if they hold Qt's Windows header),
# the resource script that puts the icon into the executable, and windows_probe.exe, which
# tst_wine.sh runs under Wine: the website opener, the pauses, the generator's seeding, the
# website timer and the end of the process; and windows_window.exe, with which the tests of the
# Windows packages look at the program's window from the Windows side, and
# windows_slow_browser.exe, a browser that takes 2 s to come up.
# Usage: tst_windows_build.sh SOURCE_DIR OUTPUT_DIR QT_INCLUDE_DIRS BUILD_SETTINGS_DIR
#   QT_INCLUDE_DIRS: this machine's, joined by :; BUILD_SETTINGS_DIR: the build's build_settings.h
set -euo pipefail

source=$1
output=$2
IFS=: read -r -a qt_includes <<< "$3"
settings=$4
prefix=x86_64-w64-mingw32-
# Qt's MinGW kits use the POSIX thread model; Debian's default, win32, has no std::thread.
cxx=${prefix}g++
command -v "${prefix}g++-posix" >/dev/null && cxx=${prefix}g++-posix
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$output"
rm -f "$output/windows_probe.exe" "$output/windows_window.exe" "$output/windows_slow_browser.exe"

flags=(-std=c++20 -O1 -Wall -Wextra -Wpedantic -Wconversion -Wold-style-cast -Werror
       -DQT_DISABLE_DEPRECATED_BEFORE=0x060400 -I"$source/src")

# On Windows QWidget's headers include QtGui/qwindowdefs_win.h, which a Linux build of Qt 6.8
# does not install (6.4 did): the cross Qt's headers are those of a Windows build.
if qt=$("$source/scripts/windows-qt" --check); then
    qt_includes=("$qt/include" "$qt/include/QtCore" "$qt/include/QtGui" "$qt/include/QtWidgets")
fi
qt_flags=(-I"$settings")
windows_header=
for directory in "${qt_includes[@]}"; do
    qt_flags+=(-isystem "$directory")
    [ ! -f "$directory/QtGui/qwindowdefs_win.h" ] || windows_header=$directory
done
if [ -n "$windows_header" ]; then
    echo "# the entry point and the guard against maximising, with Qt's headers in $windows_header"
    for file in main platform/windows_fixed_size; do
        "$cxx" "${flags[@]}" "${qt_flags[@]}" -fsyntax-only "$source/src/$file.cpp"
    done
else
    echo "# not compiled: the entry point and the guard against maximising; this machine's Qt has"
    echo "# no QtGui/qwindowdefs_win.h, and the cross Qt is not built (scripts/windows-qt)"
fi

# Two compilers at a time: the test counts for two processors (tests/CMakeLists.txt).
objects=()
for file in src/platform/platform_win src/window/lottery_random src/window/thread_starter \
            src/website/website_timer tests/windows_probe; do
    object=$work/$(basename "$file").o
    "$cxx" "${flags[@]}" -c "$source/$file.cpp" -o "$object" &
    objects+=("$object")
    [ "$(jobs -pr | wc -l)" -lt 2 ] || wait -n
done
for job in $(jobs -p); do wait "$job"; done
# Static, so that Wine needs none of MinGW's own DLLs.
"$cxx" -static "${objects[@]}" -lshell32 -lole32 -o "$work/windows_probe.exe"

"${prefix}objdump" -p "$work/windows_probe.exe" >"$work/imports"
grep -q 'ShellExecuteExW' "$work/imports" ||
    { echo "FAIL: the opener does not call ShellExecuteExW"; exit 1; }
# The resources with an author's name that a resource script must escape, read back from an
# executable as Windows reads them.
author='홍길동 "Q" \\ C:\\x ??= /* */ \n #pragma'
cmake -D "output=$work" -D "source=$source" -D "author_name=$author" \
    -P "$source/tests/write_windows_resources.cmake"
"${prefix}windres" --preprocessor-arg=-Wno-trigraphs "$work/pension-lottery.rc" -O coff \
    -o "$work/icon.o"
"${prefix}objdump" -h "$work/icon.o" >"$work/sections"
grep -q '\.rsrc' "$work/sections" || { echo "FAIL: the icon made no resources"; exit 1; }
echo 'int main() { return 0; }' > "$work/empty.cpp"
"$cxx" "$work/empty.cpp" "$work/icon.o" -o "$work/resources.exe"
# The system's Python, which has Debian's python3-pefile, not whichever python3 comes first on PATH.
python=python3
[ ! -x /usr/bin/python3 ] || python=/usr/bin/python3
read_back=$("$python" - "$source/tests" "$work/resources.exe" <<'PYTHON'
import sys
sys.path.insert(0, sys.argv[1])
import pe_resources
print(pe_resources.Resources(sys.argv[2]).version()[2]["041204b0"]["CompanyName"])
PYTHON
)
[ "$read_back" = "$author" ] ||
    { echo "FAIL: the author's name '$author' reads back as '$read_back'"; exit 1; }
"$cxx" "${flags[@]}" -municode -static "$source/tests/windows_window.cpp" \
    -o "$work/windows_window.exe"
"$cxx" "${flags[@]}" -municode -mwindows -static "$source/tests/windows_slow_browser.cpp" \
    -o "$work/windows_slow_browser.exe"
mv "$work/windows_probe.exe" "$work/windows_window.exe" "$work/windows_slow_browser.exe" \
    "$output/"
echo "1 passed, 0 failed"
