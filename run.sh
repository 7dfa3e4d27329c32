#!/usr/bin/env bash
# Installs what is missing, builds the window into build/ and starts it. Only
# the window is built: the tests, the fuzz replays and the command line are
# test.sh's (the same build/, so each builds on what the other left).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "error: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); Tavrino needs a graphical session." >&2
    if ! command -v xvfb-run >/dev/null 2>&1; then
        echo "       Installing Xvfb, the X server of a machine without a display:" >&2
        scripts/ensure-packages.sh "${HEADLESS_PACKAGES[@]}" >&2 ||
            echo "       Install it with: sudo apt-get install xvfb" >&2
    fi
    echo "       On a headless machine, start Tavrino inside Xvfb: xvfb-run -a ./run.sh" >&2
    exit 1
fi

scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${CONFIGURE_PACKAGES[@]}"
cmake --preset dev >/dev/null
cmake --build --preset dev --target tavrino
exec build/tavrino "$@"
