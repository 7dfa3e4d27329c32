#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, checks the format
# and runs every test (the window's tests on Qt's offscreen platform).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

cmake --preset ci >/dev/null
cmake --build --preset ci
scripts/check-format.sh
QT_QPA_PLATFORM=offscreen ctest --preset ci
