#!/usr/bin/env bash
# Builds the packages from two copies of the source tree, in folders of different names and with
# different file times, without SOURCE_DATE_EPOCH, and checks that they are the same byte for
# byte and hold no path of either copy:
#  - windows: scripts/windows-package's zip (its entries in order of name), installer and
#    SHA256SUMS (which sha256sum -c verifies), and the executable that the installer installs
#    under Wine the zip's;
#  - deb: the .deb made as the README says, of a build with debug information, whose paths the
#    build id sums up.
# Usage: tst_reproducible.sh SOURCE_DIR WORK_DIR windows|deb
# Exits with 77 (skipped) when what the kind needs is missing (the cross Qt, NSIS, Wine).
set -euo pipefail

source=$(realpath "$1")
work=$2
kind=$3
# shellcheck source=SCRIPTDIR/shell_support.sh
. "$(dirname "$0")/shell_support.sh"
unset SOURCE_DATE_EPOCH
skip() { echo "SKIP: $*"; exit 77; }

if [ "$kind" = windows ]; then
    command -v makensis >/dev/null || skip "NSIS is not installed"
    command -v wine >/dev/null || skip "Wine is not installed"
    "$source/scripts/windows-qt" --check >/dev/null || skip "the cross Qt is not built"
fi
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
# The tree as a clone has it: no build folders, and its own file times.
copies=("$work/one/pension-lottery" "$work/second-place/other-name")
time=$(date +%s)
for copy in "${copies[@]}"; do
    mkdir -p "$copy"
    tar -C "$source" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$copy" -xf -
    time=$((time - 86400))
    find "$copy" -exec touch -h -d "@$time" {} +
done

# Files of the packages that hold a path of either copy: $1 is a folder of unpacked files.
paths_in() {
    local file
    while IFS= read -r -d '' file; do
        strings -a "$file" | grep -q -e "$work" -e "$source" && echo "${file#"$1"/}"
        strings -a -el "$file" | grep -q -e "$work" -e "$source" && echo "${file#"$1"/} (UTF-16)"
    done < <(find "$1" -type f -print0)
    return 0
}
# The package $2 made in both copies' builds, $1 relative to each copy.
same() {
    cmp "${copies[0]}/$1/$2" "${copies[1]}/$1/$2" >/dev/null ||
        fail "$2 differs between the two copies (diffoscope shows how)"
}

if [ "$kind" = windows ]; then
    # Both at once, each on half the processors that the test has.
    for copy in "${copies[@]}"; do
        CMAKE_BUILD_PARALLEL_LEVEL=2 "$copy/scripts/windows-package" --cached-qt \
            "$copy/build/windows" >"$copy.log" 2>&1 &
    done
    for copy in "${copies[@]}"; do
        wait -n || { cat "${copies[0]}.log" "${copies[1]}.log"; fail "windows-package failed"; exit 1; }
    done
    build=build/windows
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "${copies[0]}/$build/CMakeCache.txt")
    name=pension-lottery-$version-win64
    for package in "$name.zip" "$name.exe" SHA256SUMS; do
        same "$build" "$package"
    done
    (cd "${copies[0]}/$build" && sha256sum --quiet -c SHA256SUMS) ||
        fail "SHA256SUMS does not match the packages"
    [ "$(wc -l <"${copies[0]}/$build/SHA256SUMS")" = 2 ] || fail "SHA256SUMS lists not 2 packages"
    # In order of name, whatever order the file system lists the staged files in.
    listing=$(cmake -E tar tf "${copies[0]}/$build/$name.zip")
    [ "$listing" = "$(LC_ALL=C sort <<<"$listing")" ] || fail "the zip's entries are not in order"
    cmake -E chdir "$work" cmake -E tar xf "${copies[0]}/$build/$name.zip"
    found=$(paths_in "$work/$name")
    [ -z "$found" ] || fail "these files hold a build path: $found"
    # The installer, installed silently, installs the zip's executable.
    export WINEPREFIX=$work/wine WINEDEBUG=-all HOME=$work/home
    export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
    mkdir -p "$HOME"
    wine wineboot -i >/dev/null 2>&1 || skip "Wine cannot make a prefix here"
    wine "${copies[0]}/$build/$name.exe" /S '/D=C:\installed' >/dev/null 2>&1 ||
        fail "the installer failed"
    wineserver -w
    installed=$WINEPREFIX/drive_c/installed
    cmp "$installed/pension-lottery.exe" "$work/$name/pension-lottery.exe" ||
        fail "the installer's executable is not the zip's"
    found=$(paths_in "$installed")
    [ -z "$found" ] || fail "these installed files hold a build path: $found"
    wineserver -k || true
else
    for copy in "${copies[@]}"; do
        { cmake -S "$copy" -B "$copy/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
              -DBUILD_TESTING=OFF &&
          cmake --build "$copy/build/release" -j2 &&
          (cd "$copy/build/release" && cpack -G DEB); } >"$copy.log" 2>&1 &
    done
    for copy in "${copies[@]}"; do
        wait -n || { cat "${copies[0]}.log" "${copies[1]}.log"; fail "the .deb was not made"; exit 1; }
    done
    deb=$(cd "${copies[0]}/build/release" && echo pension-lottery_*.deb)
    same build/release "$deb"
    dpkg-deb -x "${copies[0]}/build/release/$deb" "$work/unpacked"
    found=$(paths_in "$work/unpacked")
    [ -z "$found" ] || fail "these files hold a build path: $found"
fi
[ "$failures" = 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit "$failures"
