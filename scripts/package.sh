#!/usr/bin/env bash
# Builds the Debian package build/release/tavrino_<version>_<arch>.deb and
# checks it: lintian (no error, no warning), desktop-file-validate,
# appstreamcli validate --no-net, tavrino-cli run from the extracted package
# (it finds its private libsnap7.so there), and man --warnings on both
# manual pages.
# Installs what is missing, like test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

cmake --preset release >/dev/null
rm -f build/release/tavrino_*.deb
cmake --build --preset release --target package
debs=(build/release/tavrino_*.deb)
deb=${debs[0]}

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb --extract "$deb" "$tree"

echo "== lintian"
# Root is where CI runs; lintian only advises against it.
lintian --fail-on error,warning --allow-root "$deb"

echo "== desktop-file-validate"
desktop_files=("$tree"/usr/share/applications/*.desktop)
messages=$(desktop-file-validate "${desktop_files[@]}" 2>&1) || { echo "$messages"; exit 1; }
[ -z "$messages" ] || { echo "$messages"; exit 1; }

echo "== appstreamcli validate-tree --no-net"
appstreamcli validate-tree --no-net --strict "$tree"

echo "== tavrino-cli as installed, with its private libsnap7.so"
# Run from the extracted tree: it starts only if its RUNPATH finds the
# library that the package holds, and never the one in the build folder.
cli="$tree/usr/bin/tavrino-cli"
found=$(env -u LD_LIBRARY_PATH ldd "$cli" | awk '$1 == "libsnap7.so" { print $3 }')
found=$(realpath -e "$found" 2>/dev/null) || true
case $found in
    "$(realpath "$tree")"/usr/lib/*/tavrino/libsnap7.so) echo "${found#"$(realpath "$tree")"}" ;;
    *) echo "error: tavrino-cli finds libsnap7.so at '$found', not in the package" >&2; exit 1 ;;
esac
expected=$'DB59.DBX88.5\tHBF-Statusanzeige: Störung'
actual=$(env -u LD_LIBRARY_PATH "$cli" identify 88.5)
[ "$actual" = "$expected" ] || { echo "error: tavrino-cli identify 88.5 gave '$actual'" >&2; exit 1; }

echo "== man --warnings"
for page in "$tree"/usr/share/man/man1/tavrino.1.gz "$tree"/usr/share/man/man1/tavrino-cli.1.gz; do
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || { echo "$warnings"; exit 1; }
    [ -z "$warnings" ] || { echo "$(basename "$page"): $warnings"; exit 1; }
done

echo "Package: $deb (install it with: sudo apt-get install ./$deb)"
