#!/usr/bin/env bash
# Installs the build into a scratch prefix and packs it as a .deb, checks both with the desktop's
# own validators and the .deb with lintian, and runs the packed program to see its window icon.
# Usage: tst_install.sh CMAKE CPACK BUILD_DIR [PRIVATE_QT], with DISPLAY set (xvfb-run);
# PRIVATE_QT is the version of Qt whose private interface the program uses, if it uses one.
set -euo pipefail

cmake=$1
cpack=$2
build=$3
private_qt=${4:-}
id=org.morvane.PensionLottery
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=SCRIPTDIR/../scripts/lib/sandbox.sh
source "$here/../scripts/lib/sandbox.sh"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The files a desktop expects of an application, relative to the prefix; with "deb", also the
# copyright file and changelog in Debian's formats, which only the .deb carries.
expected_files() {
    echo bin/pension-lottery
    if [ "${1:-}" = deb ]; then
        echo share/doc/pension-lottery/copyright
        echo share/doc/pension-lottery/changelog.gz
    fi
    echo share/man/man1/pension-lottery.1.gz
    echo share/applications/$id.desktop
    echo share/metainfo/$id.metainfo.xml
    echo share/icons/hicolor/scalable/apps/$id.svg
    for size in 16 32 48 64 128 256; do
        echo "share/icons/hicolor/${size}x${size}/apps/$id.png"
    done
}

# The build's settings and version, as its cache holds them.
setting() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(setting CMAKE_PROJECT_VERSION)
# The release's date: the changelog's, which the manual page and the metainfo must share.
release_date=$(gzip -dc "$build/changelog.gz" | sed -n 's/^ -- .*>  //p' | head -n 1)
release_date=$(date -u -d "$release_date" +%F)
# AppStream asks for lowercase ids, but the application's id is the name its desktop entry, icons
# and Wayland app id share, in the reverse-DNS form with capitals of freedesktop.org's own
# examples; AppStream before 1.0 knows no developer element, which 1.0 asks for instead of
# developer_name.
appstream_version=$(appstreamcli --version | sed -n 's/^AppStream version: //p')
accepted_notes='cid-contains-uppercase-letter org\.morvane\.PensionLottery$'
dpkg --compare-versions "$appstream_version" lt 1.0 &&
    accepted_notes+='|unknown-tag developer$'

# appstreamcli COMMAND PATH, which must pass with no issue but the accepted ones.
check_appstream() {
    local what=$1 command=$2 path=$3
    appstreamcli "$command" --no-net --pedantic --explain "$path" >"$work/appstream" 2>&1 ||
        fail "$what: appstreamcli $command: $(cat "$work/appstream")"
    grep -E '^[EWIP]: ' "$work/appstream" | grep -Ev ": ($accepted_notes)" >"$work/notes" &&
        fail "$what: appstreamcli $command --pedantic says: $(cat "$work/notes")"
    return 0
}

list_files() { (cd "$1" && find . -type f | sed 's|^\./||' | sort); }

# Checks one installed tree under the prefix $1; $3 is "deb" for the .deb's.
check_tree() {
    local prefix=$1 what=$2 kind=${3:-} desktop
    diff <(expected_files "$kind" | sort) <(list_files "$prefix") >"$work/diff" ||
        fail "$what: files differ from the expected ones: $(cat "$work/diff")"
    [ -x "$prefix/bin/pension-lottery" ] || fail "$what: the program is not executable"
    # It links no library of its own: nothing to look for beside it.
    readelf -d "$prefix/bin/pension-lottery" | grep -E 'R(UN)?PATH' >"$work/runpath" &&
        fail "$what: the program has $(cat "$work/runpath")"

    desktop=$prefix/share/applications/$id.desktop
    desktop-file-validate "$desktop" >"$work/validate" 2>&1 || fail "$what: $(cat "$work/validate")"
    [ -s "$work/validate" ] && fail "$what: desktop-file-validate says: $(cat "$work/validate")"
    grep -qx 'Name\[ko\]=연금복권 추첨기' "$desktop" || fail "$what: no Korean name"
    grep -qx 'Name=Pension Lottery Draw' "$desktop" || fail "$what: no English name"
    grep -qx 'Categories=Game;' "$desktop" || fail "$what: not in the Game category"
    grep -qx 'Exec=pension-lottery' "$desktop" || fail "$what: Exec is not the installed program"
    grep -qx "Icon=$id" "$desktop" || fail "$what: Icon is not the installed icon"

    gzip -dc "$prefix/share/man/man1/pension-lottery.1.gz" | head -n 1 |
        grep -q "^\.TH PENSION-LOTTERY 1 $release_date " ||
        fail "$what: the manual page's date is not the changelog's, $release_date"

    # Every error, warning, note and pedantic note, but for the ones AppStream cannot be given;
    # validate-tree also checks that the metainfo's desktop entry and icon are there.
    local metainfo=$prefix/share/metainfo/$id.metainfo.xml
    check_appstream "$what" validate "$metainfo"
    check_appstream "$what" validate-tree "$prefix/.."
    python3 "$here/metainfo.py" "$metainfo" "$here/.." "$version" "$release_date" \
        "$(setting website_url)" "$(setting repository_url)" "$(setting author_name)" \
        >"$work/metainfo" 2>&1 || fail "$what: $(cat "$work/metainfo")"
    return 0
}

echo "# cmake --install puts the program and its desktop files under the prefix"
"$cmake" --install "$build" --prefix "$work/root/usr" >"$work/install.log" ||
    fail "cmake --install failed: $(cat "$work/install.log")"
check_tree "$work/root/usr" "installed tree"

echo "# cpack builds a .deb with the same files and the dependencies the program needs"
"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
deb=$(find "$work/package" -maxdepth 1 -name 'pension-lottery_*.deb')
[ -n "$deb" ] || { fail "no .deb was made"; exit 1; }
dpkg-deb -x "$deb" "$work/unpacked"
check_tree "$work/unpacked/usr" ".deb" deb
[ "$(dpkg-deb -f "$deb" Package)" = pension-lottery ] || fail "the package is not pension-lottery"
[ "$(dpkg-deb -f "$deb" Section)" = misc ] || fail "the package is not in misc"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# The packages that hold the libraries the program links, as dpkg knows them on this machine
# (libqt6core6 on Debian 12 is libqt6core6t64 on Debian 13), each with the version of the
# symbols it uses, as dpkg-shlibdeps writes it.
program=$work/unpacked/usr/bin/pension-lottery
# Prints the package that holds the library file $1, under /usr or, on Debian 12, where its
# package put it before /usr was merged.
owner() {
    local path candidate
    path=$(realpath "$1")
    for candidate in "$1" "$path" "${path#/usr}" "/usr${path#/usr}"; do
        dpkg-query -S "$candidate" 2>/dev/null | sed -n '1s/:.*//p' | grep . && return
    done
    return 1
}
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
# The libraries whose symbols the program uses. The linker may name others that it uses nothing
# of (a sanitizer build names OpenGL's, through Qt's), and dpkg-shlibdeps rightly leaves them out.
libraries=(libQt6Widgets.so.6 libQt6Gui.so.6 libQt6Core.so.6 libstdc++.so.6 libc.so.6)
for library in "${libraries[@]}"; do
    grep -qxF "$library" <<<"$needed" || fail "the program does not link $library"
done
declare -A holder
for library in "${libraries[@]}"; do
    path=$(ldd "$program" | sed -n "s|^\s*$library => \(/[^ ]*\) .*|\1|p")
    [ -n "$path" ] || { fail "ldd does not find $library"; continue; }
    package=$(owner "$path") || { fail "no package holds $path"; continue; }
    holder[$library]=$package
    echo "$library: $path, of $package"
    [[ ", $depends," == *", $package (>= "* ]] ||
        fail "Depends lacks $package (>= ...), for $library"
done
# What no library pulls in: the platform plugins, a Hangul font and the opener of web addresses.
for entry in 'qt6-qpa-plugins' 'fonts-noto-cjk | fonts-nanum' 'xdg-utils'; do
    [[ "$depends" == *"$entry"* ]] || fail "Depends lacks $entry"
done

# The Wayland code calls Qt's private interface, which holds within one Qt version: the virtual
# package this machine's Qt Core provides for it (qt6-base-abi on Debian 12).
if [ -n "$private_qt" ]; then
    qt_core=${holder[libQt6Core.so.6]:-libqt6core6}
    abi=$(dpkg-query -W -f '${Provides}' "$qt_core" |
        grep -Eo "qt6-base(-private)?-abi \(= ${private_qt//./\\.}\)") ||
        fail "$qt_core provides no private ABI of Qt $private_qt"
    [[ ", $depends," == *", $abi,"* ]] || fail "Depends lacks $abi"
else
    echo "the program uses no private interface of Qt"
fi
# What dpkg-shlibdeps and the build found on this machine is what this machine has installed;
# the other three are checked above.
derived=
IFS=, read -ra relations <<<"$depends"
for relation in "${relations[@]}"; do
    case ${relation# } in
    qt6-qpa-plugins | 'fonts-noto-cjk | '* | xdg-utils) ;;
    *) derived+=${derived:+,}$relation ;;
    esac
done
printf 'Source: pension-lottery\n\nPackage: pension-lottery\nArchitecture: any\n' >"$work/control"
dpkg-checkbuilddeps -d "$derived" "$work/control" >"$work/unmet" 2>&1 ||
    fail "Depends names what this machine lacks: $(cat "$work/unmet")"

recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Recommends: $recommends"
# On a Wayland desktop the program is a Wayland client only with Qt's Wayland plugin.
[[ "$recommends" == *qt6-wayland* ]] || fail "Recommends lacks qt6-wayland"

echo "# lintian, Debian's own checker, finds nothing to warn about"
# The package is the one just built here, so unpacking it as root (CI's user) risks nothing;
# lintian's note about root is the one line of its own it may print.
lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1 ||
    fail "lintian: $(grep -v '^running with root privileges is not recommended!$' "$work/lintian")"

echo "# the packed program shows its icon on its window"
"$work/unpacked/usr/bin/pension-lottery" 2>"$work/stderr" &
pid=$!
window=$(find_window)
if [ -z "$window" ]; then
    fail "no window appeared: $(head -c 2000 "$work/stderr")"
else
    # The program sets its icon once the window's first frame is out: wait up to 10 s for it.
    for _ in $(seq 100); do
        xprop -id "$window" -notype 32c _NET_WM_ICON >"$work/icon" 2>/dev/null &&
            grep -q = "$work/icon" && break
        sleep 0.1
    done
    # _NET_WM_ICON holds, per picture, its width and height and then its pixels.
    sizes=$(sed 's/^[^=]*= *//' "$work/icon" | tr -d ' ' |
        tr ',' '\n' | awk 'BEGIN { at = 0 } NR - 1 == at { w = $1 } NR - 1 == at + 1 {
            printf "%sx%s ", w, $1; at += 2 + w * $1 }')
    echo "window icon sizes: $sizes"
    [ "$sizes" = "16x16 32x32 48x48 64x64 " ] ||
        fail "the window's icon has the sizes '$sizes'"
fi

[ "$failures" = 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit "$failures"
