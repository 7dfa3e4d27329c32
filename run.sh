#!/usr/bin/env bash
# Installs what is missing, builds into build/ and starts the Tavrino window.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "error: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); Tavrino needs a graphical session." >&2
    echo "       On a headless machine, start it inside Xvfb, for example: xvfb-run ./run.sh" >&2
    exit 1
fi

cmake --preset dev >/dev/null
cmake --build --preset dev
exec build/tavrino "$@"
