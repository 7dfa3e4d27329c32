#!/usr/bin/env bash
# Cross-builds the core, tavrino-cli and their GoogleTest suites for 64-bit
# Windows with mingw-w64 (build/windows/tavrino-cli.exe beside snap7.dll),
# checks that they need no DLL beyond those Windows ships, reads DB59 with
# the executable under wine from a test PLC on 127.0.0.1, and runs the tests
# under wine. Installs what is missing, like test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/ensure-packages.sh "${WINDOWS_PACKAGES[@]}"

cmake --preset windows-cli >/dev/null
cmake --build --preset windows-cli
exe=build/windows/tavrino-cli.exe

# Each file needs no DLL beyond those Windows ships, but tavrino-cli.exe
# needs snap7.dll beside it.
dlls_needed()
{
    local file=$1
    shift
    echo "== DLLs of $file"
    while read -r dll; do
        echo "$dll"
        case ${dll,,} in
            kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll | shell32.dll | ws2_32.dll | winmm.dll) ;;
            *)
                if [[ " ${*,,} " != *" ${dll,,} "* ]]; then
                    echo "error: $file needs $dll, which Windows does not ship" >&2
                    exit 1
                fi
                ;;
        esac
    done < <(x86_64-w64-mingw32-objdump -p "$file" | awk '/DLL Name:/ { print $3 }')
}
dlls_needed "$exe" snap7.dll
dlls_needed build/windows/snap7.dll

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

echo "== $exe read under wine, from the test PLC on 127.0.0.1"
# The Windows build of the test PLC, run by the same wine: the check needs
# no native build, and the wineserver --kill on exit ends it whatever
# happens. It answers with CR LF line ends.
coproc plc { wine build/windows/tavrino-test-plc.exe 2>/dev/null; }
plc_says()
{
    local line
    read -r -t 60 line <&"${plc[0]}" || { echo "error: the test PLC did not answer" >&2; exit 1; }
    echo "${line%$'\r'}"
}
port=$(plc_says)
port=${port#port }
[[ $port =~ ^[0-9]+$ ]] || { echo "error: the test PLC said '$port' instead of its port" >&2; exit 1; }
# Byte i of its DB59 holds (i * 7 + 3) mod 256.
pattern() { echo $((($1 * 7 + 3) % 256)); }
table=$(wine "$exe" read "127.0.0.1:$port" --all --format tsv)
for check in "DB59.DBX88.5 $((($(pattern 88) >> 5) & 1))" "DB59.DBW79 $(($(pattern 79) * 256 + $(pattern 80)))"; do
    read -r address expected <<<"$check"
    actual=$(awk -F '\t' -v address="$address" '$3 == address { print $4 }' <<<"$table")
    echo "$address $actual"
    [ "$actual" = "$expected" ] || { echo "error: expected $address $expected" >&2; exit 1; }
done
# The same port once the PLC stops listening: refused, exit status 3.
echo stop >&"${plc[1]}"
plc_says >/dev/null
status=0
wine "$exe" read "127.0.0.1:$port" --timeout 1000 || status=$?
[ "$status" -eq 3 ] || { echo "error: a refused connection gave exit status $status, not 3" >&2; exit 1; }
echo quit >&"${plc[1]}"
wait "$plc_PID"

ctest --preset windows-cli --parallel "$(nproc)"
