#!/usr/bin/env bash
# Builds the program with author names that e-mail addresses and installer scripts treat as
# special, a name with a double quote and one with a comma, packs each as a .deb, which lintian
# must accept, with its contact as one quoted name and its AppStream metainfo saying what the
# settings say (the second build's addresses hold what XML escapes). With the cross Qt and Wine,
# the Windows installer of the name with the quote is installed under Wine, where the installed
# program's publisher must be the name.
# Usage: tst_package_names.sh CMAKE CPACK GENERATOR SOURCE_DIR WORK_DIR
set -euo pipefail

cmake=$1
cpack=$2
generator=$3
source=$4
work=$5
email=morvane@morvane.example

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# check_name NAME CONTACT DIRECTORY [WEBSITE_URL REPOSITORY_URL]
check_name() {
    local name=$1 contact=$2 build=$work/$3 deb
    local website=${4:-https://morvane.example/}
    local repository=${5:-https://git.morvane.example/pension-lottery}
    echo "# author_name: $name, website_url: $website, repository_url: $repository"
    rm -rf "$build"
    "$cmake" -S "$source" -B "$build" -G "$generator" -DBUILD_TESTING=OFF "-Dauthor_name=$name" \
        "-Dcontact_email=$email" "-Dwebsite_url=$website" "-Drepository_url=$repository" \
        >"$build.log" 2>&1 || { fail "configuring: $(cat "$build.log")"; return; }
    # Two compilers, as the test counts for two processors.
    "$cmake" --build "$build" --target pension-lottery --parallel 2 >"$build.log" 2>&1 ||
        { fail "building: $(tail -n 20 "$build.log")"; return; }

    "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$build/package" >"$build.log" 2>&1 ||
        { fail "cpack -G DEB: $(cat "$build.log")"; return; }
    deb=$(find "$build/package" -maxdepth 1 -name 'pension-lottery_*.deb')
    [ "$(dpkg-deb -f "$deb" Maintainer)" = "$contact" ] ||
        fail "Maintainer is '$(dpkg-deb -f "$deb" Maintainer)', not '$contact'"
    dpkg-deb -x "$deb" "$build/unpacked"
    local doc=$build/unpacked/usr/share/doc/pension-lottery
    grep -qxF "Upstream-Contact: $contact" "$doc/copyright" ||
        fail "the copyright file's contact: $(grep Upstream-Contact "$doc/copyright")"
    gzip -dc "$doc/changelog.gz" | grep -qF " -- $contact  " ||
        fail "the changelog's trailer: $(gzip -dc "$doc/changelog.gz" | grep '^ -- ')"
    lintian --fail-on error,warning "$deb" >"$build.log" 2>&1 ||
        fail "lintian: $(grep -v '^running with root privileges is not recommended!$' "$build.log")"
    local release_date
    release_date=$(gzip -dc "$doc/changelog.gz" | sed -n 's/^ -- .*>  //p' | head -n 1)
    python3 "$source/tests/metainfo.py" \
        "$build/unpacked/usr/share/metainfo/org.morvane.PensionLottery.metainfo.xml" "$source" \
        "$(dpkg-deb -f "$deb" Version)" "$(date -u -d "$release_date" +%F)" "$website" \
        "$repository" "$name" >"$build.log" 2>&1 || fail "$(cat "$build.log")"

    # NSIS is run on the Windows build only (check_windows_installer): a Linux build's cpack -G
    # NSIS compiles CMake's own installer script, not the program's.
}

# The Windows package of the name, installed silently under Wine; its publisher is read back from
# the entry among the installed programs.
check_windows_installer() {
    local name=$1 build=$work/windows status=0 wine entry
    echo "# the Windows installer, author_name: $name"
    wine=$(command -v wine64 || command -v /usr/lib/wine/wine64 || command -v wine || true)
    [ -n "$wine" ] || { echo "Wine missing: the Windows installer is not run"; return; }
    "$source/scripts/windows-package" --cached-qt "$build" "-Dauthor_name=$name" \
        >"$build.log" 2>&1 || status=$?
    [ "$status" = 77 ] && { echo "the cross Qt is not built: no Windows installer is made"; return; }
    [ "$status" = 0 ] || { fail "scripts/windows-package: $(tail -n 20 "$build.log")"; return; }
    export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
    rm -rf "$WINEPREFIX"
    timeout 150 "$wine" wineboot -i >"$build.log" 2>&1 ||
        { echo "Wine cannot make a prefix here: the Windows installer is not run"; return; }
    timeout 100 "$wine" "$build"/pension-lottery-*-win64.exe /S ||
        { fail "the installer failed under Wine"; return; }
    # reg query prints in the console's code page, which has no Hangul; regedit writes UTF-16.
    "$wine" regedit /E "Z:${work//\//\\}\\entry.reg" \
        'HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\pension-lottery'
    entry=$(iconv -f UTF-16 -t UTF-8 "$work/entry.reg" 2>/dev/null || true)
    # regedit writes a quote in a value as \".
    grep -qxF "\"Publisher\"=\"${name//\"/\\\"}\"" <<<"${entry//$'\r'/}" ||
        fail "the installed program's publisher: $(grep Publisher <<<"$entry")"
    # This prefix's own server only.
    local wineserver
    wineserver=$(dirname "$(realpath "$wine")")/wineserver
    [ -x "$wineserver" ] || wineserver=$(command -v wineserver || true)
    [ -z "$wineserver" ] || { "$wineserver" -k 2>/dev/null; "$wineserver" -w 2>/dev/null; } || true
}

mkdir -p "$work"
check_name '홍"길동' "\"홍\\\"길동\" <$email>" quote
check_name 'Kim, Lee' "\"Kim, Lee\" <$email>" comma 'https://morvane.example/?a=1&b=<2>' \
    'https://git.morvane.example/a&b/'
check_windows_installer '홍"길동'

[ "$failures" = 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit "$failures"
