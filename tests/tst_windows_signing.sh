#!/usr/bin/env bash
# Makes the Windows packages signed (scripts/windows-package --sign) with a certificate of its
# own and checks every signature with osslsigncode, the CA being that certificate: the zip's
# executable, the installer, and what the installer installs under Wine, the executable,
# Uninstall.exe and NSIS's uninstaller; then the signed uninstaller removes the program.
# Usage: tst_windows_signing.sh SOURCE_DIR WORK_DIR
# Exits with 77 (skipped) when osslsigncode, openssl, NSIS, Wine or the cross Qt is missing.
set -euo pipefail

source=$1
work=$2
# shellcheck source=SCRIPTDIR/shell_support.sh
. "$(dirname "$0")/shell_support.sh"
skip() { echo "SKIP: $*"; exit 77; }
for tool in osslsigncode openssl makensis wine wineserver; do
    command -v "$tool" >/dev/null ||
        skip "$tool is not installed (scripts/install-dependencies test installs it)"
done
"$source/scripts/windows-qt" --check >/dev/null || skip "the cross Qt is not built"
mkdir -p "$work"
work=$(realpath "$work")
rm -rf "${work:?}/keys" "${work:?}/wine" "${work:?}/home" "${work:?}/unpacked"
mkdir -p "$work/keys"
keys=$work/keys

printf 'a password with spaces\n' >"$keys/password"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$keys/key.pem" -out "$keys/cert.pem" \
    -days 30 -subj "/CN=pension-lottery test signer" -addext extendedKeyUsage=codeSigning \
    2>/dev/null
openssl pkcs12 -export -inkey "$keys/key.pem" -in "$keys/cert.pem" -out "$keys/cert.p12" \
    -passout "file:$keys/password"

build=$work/build
# On the two processors the test has.
CMAKE_BUILD_PARALLEL_LEVEL=2 "$source/scripts/windows-package" --cached-qt --sign "$keys/cert.p12" \
    --sign-password-file "$keys/password" "$build" >"$work/package.log" 2>&1 ||
    { cat "$work/package.log"; fail "windows-package --sign failed"; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=pension-lottery-$version-win64

# $1 names the file $2 in the messages.
verify() {
    osslsigncode verify -CAfile "$keys/cert.pem" -in "$2" >"$work/verify.log" 2>&1 ||
        fail "$1 is not signed by the test's certificate: $(tail -n 5 "$work/verify.log")"
}
verify "the installer" "$build/$name.exe"
(cd "$build" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the packages"
mkdir -p "$work/unpacked"
cmake -E chdir "$work/unpacked" cmake -E tar xf "$build/$name.zip"
verify "the zip's executable" "$work/unpacked/$name/pension-lottery.exe"

export WINEPREFIX=$work/wine WINEDEBUG=-all HOME=$work/home
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
mkdir -p "$HOME"
wine wineboot -i >/dev/null 2>&1 || skip "Wine cannot make a prefix here"
status=0
wine "$build/$name.exe" /S '/D=C:\signed' >/dev/null 2>&1 || status=$?
wineserver -w
[ "$status" = 0 ] || fail "the signed installer ended with status $status"
installed=$WINEPREFIX/drive_c/signed
for file in pension-lottery.exe Uninstall.exe Uninstall-core.exe; do
    verify "the installed $file" "$installed/$file"
done
cmp "$installed/pension-lottery.exe" "$work/unpacked/$name/pension-lottery.exe" ||
    fail "the installer's executable is not the zip's"
status=0
wine "$installed/Uninstall.exe" /S >/dev/null 2>&1 || status=$?
wineserver -w
[ "$status" = 0 ] || fail "the signed uninstaller ended with status $status"
[ ! -e "$installed/pension-lottery.exe" ] || fail "the signed uninstaller left the program"
wineserver -k || true
rm -rf "$work/wine"

[ "$failures" = 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit "$failures"
