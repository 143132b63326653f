#!/usr/bin/env bash
# Makes the Windows packages as scripts/windows-package does, against the cross Qt, and checks
# them without running them (the Wine tests run them):
#  - the zip holds the program's folder: the executable, the DLLs and plugins it loads and the
#    licences, no more (tst_windows_files.py reads the licences and the version information);
#  - every DLL that a file of it imports is in the folder or is one of Windows' own;
#  - the executable carries its icon; every binary is stripped, and the installer is a 64-bit
#    program.
# It also makes, for tst_wine_installer_upgrade.py, the installer of an older version (older/)
# and a test build of this one that waits where it is asked to (paused/).
# Usage: tst_windows_package.sh SOURCE_DIR BUILD_DIR [CMAKE_OPTION...]
# Exits with 77 (skipped) when the cross Qt is not built (scripts/windows-qt builds it) or NSIS
# is missing.
set -euo pipefail

source=$1
build=$2
shift 2
# shellcheck source=SCRIPTDIR/shell_support.sh
. "$(dirname "$0")/shell_support.sh"
# The Wine tests use what this makes: nothing of an earlier run stays for them.
rm -f "$build"/pension-lottery-*-win64.zip "$build"/pension-lottery-*-win64.exe
if ! command -v makensis >/dev/null; then
    echo "SKIP: NSIS is not installed (scripts/install-dependencies test installs nsis)"
    exit 77
fi
status=0
"$source/scripts/windows-package" --cached-qt "$build" -DPENSION_LOTTERY_WERROR=ON "$@" ||
    status=$?
[ "$status" = 77 ] && { echo "SKIP: the cross Qt is not built (scripts/windows-qt)"; exit 77; }
[ "$status" = 0 ] || exit "$status"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
zip=$build/pension-lottery-$version-win64.zip
installer=$build/pension-lottery-$version-win64.exe
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -E chdir "$work" cmake -E tar xf "$zip"
folder=$work/pension-lottery-$version-win64
echo "zip: $(stat -c %s "$zip") bytes; installer: $(stat -c %s "$installer") bytes"

expected=(pension-lottery.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll
          styles/qmodernwindowsstyle.dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll
          LICENSE.txt NOTICES.txt)
found=$(cd "$folder" && find . -type f | sed 's|^\./||' | sort -f | tr '\n' ' ')
[ "$found" = "$(printf '%s\n' "${expected[@]}" | sort -f | tr '\n' ' ')" ] ||
    fail "the zip holds: $found"

objdump=x86_64-w64-mingw32-objdump
# Windows' own DLLs, as Wine has them.
system_dlls=
for directory in /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/wine/x86_64-windows \
                 /usr/lib64/wine/x86_64-windows; do
    [ -d "$directory" ] && system_dlls=$directory && break
done
[ -n "$system_dlls" ] || echo "Wine's DLLs not found: imports outside the folder are not checked"
imported=
for binary in "$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll; do
    name=${binary#"$folder"/}
    "$objdump" -p "$binary" > "$work/headers"
    "$objdump" -t "$binary" > "$work/symbols"
    grep -q 'no symbols' "$work/symbols" || fail "$name is not stripped"
    grep -q 'file format pei-x86-64' "$work/headers" || fail "$name is not a 64-bit Windows file"
    while read -r dll; do
        imported+=" ${dll,,}"
        # API sets (api-ms-win-*) name parts of Windows' own DLLs, not files.
        [[ -e "$folder/$dll" || ${dll,,} == api-ms-win-* ]] && continue
        [ -z "$system_dlls" ] || [ -e "$system_dlls/${dll,,}" ] ||
            fail "$name imports $dll, which is neither in the folder nor part of Windows"
    done < <(sed -n 's/^\tDLL Name: //p' "$work/headers")
done
for dll in "$folder"/*.dll; do
    dll=$(basename "$dll")
    [[ " $imported " == *" ${dll,,} "* ]] || fail "nothing in the folder imports $dll"
done
# Explorer shows the executable's first icon group, on the file and on its shortcut.
x86_64-w64-mingw32-windres -i "$folder/pension-lottery.exe" -J coff -O rc > "$work/resources"
grep -q 'RT_GROUP_ICON' "$work/resources" || fail "the executable carries no icon"
"$objdump" -f "$installer" | grep -q 'file format pei-x86-64' ||
    fail "the installer is not a 64-bit program: Wine here runs no other"
"$objdump" -t "$installer" | grep -q 'no symbols' || fail "the installer is not stripped"

# For the upgrade test (tst_wine_installer_upgrade.py): the installer of an older version, 0.9.0,
# whose files differ from these and which ships one more, and a test build of this version's
# installer, which waits at points of the install where tst_wine_installer_upgrade.py asks it to.
rm -rf "$build/older" "$build/paused"
pre_build="$source/tests/older_package.cmake;$source/cmake/nsis/ProgramFiles.cmake"
cpack --config "$build/CPackConfig.cmake" -G NSIS -B "$build/older" -D CPACK_PACKAGE_VERSION=0.9.0 \
    -D CPACK_PL_VERSION_NUMBERS=0.9.0.0 -D CPACK_PACKAGE_FILE_NAME=pension-lottery-0.9.0-win64 \
    -D "CPACK_PRE_BUILD_SCRIPTS=$pre_build" \
    >"$work/older.log" 2>&1 || fail "the installer of 0.9.0: $(tail -n 20 "$work/older.log")"
cpack --config "$build/CPackConfig.cmake" -G NSIS -B "$build/paused" \
    -D 'CPACK_PL_TEST_PAUSES=C:\installer-test' >"$work/paused.log" 2>&1 ||
    fail "the installer that waits: $(tail -n 20 "$work/paused.log")"
ls -l "$build"/older/*.exe "$build"/paused/*.exe || fail "the upgrade test's installers are missing"

# The Corresponding Source of the Qt in the packages, beside them as NOTICES.txt says: Debian's
# source package whole (every file its .dsc names, with that checksum), the script that built
# it and the toolchain file.
check_qt_source() {
    local source_folder=$build/pension-lottery-$version-win64-qt-source dsc
    [ -d "$source_folder" ] || { fail "no $source_folder beside the packages"; return; }
    dsc=$(find "$source_folder" -maxdepth 1 -name 'qt6-base_*.dsc')
    [ -n "$dsc" ] || { fail "the Corresponding Source has no .dsc"; return; }
    awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 }
         on && NF == 3 { print $1 "  " $3 }' "$dsc" > "$work/sums"
    grep -q 'orig\.tar' "$work/sums" || fail "the .dsc names no upstream tarball"
    (cd "$source_folder" && sha256sum -c --quiet "$work/sums") ||
        fail "the tarballs of the Corresponding Source do not match its .dsc"
    cmp -s "$source/scripts/windows-qt" "$source_folder/scripts/windows-qt" ||
        fail "the Corresponding Source lacks scripts/windows-qt"
    cmp -s "$source/cmake/MinGW-w64.cmake" "$source_folder/mingw-toolchain.cmake" ||
        fail "the Corresponding Source lacks the toolchain file"
    grep -q "^configure .*-xplatform win32-g++" "$source_folder/source.txt" ||
        fail "the Corresponding Source lacks the configure line"
    grep -q "scripts/windows-qt" "$source_folder/README.txt" ||
        fail "the Corresponding Source's README does not say how it was run"
    echo "Corresponding Source: $(cd "$source_folder" && find . -type f | sort | tr '\n' ' ')"
}
check_qt_source

[ "$failures" = 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit "$failures"
