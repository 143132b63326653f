#!/usr/bin/env bash
# Compiles the Windows-only code with MinGW-w64, so the main platform's path is at least built
# here: the website opener's Windows branch, linked against the system libraries the build names
# for Windows, and the resource script that puts the icon into the executable.
# Usage: tst_windows_build.sh SOURCE_DIR [PREFIX], PREFIX defaulting to x86_64-w64-mingw32-
set -euo pipefail

source=$1
prefix=${2:-x86_64-w64-mingw32-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

flags=(-std=c++20 -Wall -Wextra -Wpedantic -Wconversion -Wold-style-cast -Werror -I"$source/src")
"${prefix}g++" "${flags[@]}" -c "$source/src/open_url.cpp" -o "$work/open_url.o"
printf '#include "open_url.h"\nint main() { open_url("https://example.org/"); }\n' |
    "${prefix}g++" "${flags[@]}" -x c++ -c - -o "$work/main.o"
"${prefix}g++" "$work/main.o" "$work/open_url.o" -lshell32 -lole32 -o "$work/opener.exe"
"${prefix}objdump" -p "$work/opener.exe" >"$work/imports"
grep -q 'ShellExecuteW' "$work/imports" ||
    { echo "FAIL: the opener does not call ShellExecuteW"; exit 1; }
(cd "$source/data" && "${prefix}windres" pension-lottery.rc -O coff -o "$work/icon.o")
"${prefix}objdump" -h "$work/icon.o" >"$work/sections"
grep -q '\.rsrc' "$work/sections" || { echo "FAIL: the icon made no resources"; exit 1; }
echo "1 passed, 0 failed"
