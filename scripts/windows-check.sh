#!/usr/bin/env bash
# Cross-builds the core, tavrino-cli and their GoogleTest suites for 64-bit
# Windows with mingw-w64 (build/windows/tavrino-cli.exe), checks that the
# executable needs no DLL beyond those Windows ships, and runs the tests
# under wine. Installs what is missing, like test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/ensure-packages.sh "${WINDOWS_PACKAGES[@]}"

cmake --preset windows-cli >/dev/null
cmake --build --preset windows-cli
exe=build/windows/tavrino-cli.exe

echo "== DLLs of $exe"
while read -r dll; do
    echo "$dll"
    case ${dll,,} in
        kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll | shell32.dll | ws2_32.dll) ;;
        *) echo "error: $exe needs $dll, which Windows does not ship" >&2 && exit 1 ;;
    esac
done < <(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ { print $3 }')

# The same prefix and settings as the windows-cli test preset.
export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Start wine's server and services before the tests: started by a test, they
# would inherit its output pipe and hold it open until they time out.
mkdir -p "$WINEPREFIX"
wineserver --persistent
trap 'wineserver --kill' EXIT
wineboot --init >/dev/null 2>&1

echo "== $exe identify 88.5 under wine"
expected=$'DB59.DBX88.5\tHBF-Statusanzeige: Störung'
actual=$(wine "$exe" identify 88.5)
echo "$actual"
[ "$actual" = "$expected" ] || { echo "error: expected '$expected'" >&2; exit 1; }

ctest --preset windows-cli --parallel "$(nproc)"
