#!/usr/bin/env bash
# Builds the Debian package build/release/tavrino_<version>_<arch>.deb and
# checks it: lintian (no error, no warning), desktop-file-validate,
# appstreamcli validate --no-net, and man --warnings on both manual pages.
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

echo "== man --warnings"
for page in "$tree"/usr/share/man/man1/tavrino.1.gz "$tree"/usr/share/man/man1/tavrino-cli.1.gz; do
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || { echo "$warnings"; exit 1; }
    [ -z "$warnings" ] || { echo "$(basename "$page"): $warnings"; exit 1; }
done

echo "Package: $deb (install it with: sudo apt-get install ./$deb)"
