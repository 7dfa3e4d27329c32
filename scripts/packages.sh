# The Debian 12 packages that building and testing need, shared by run.sh and test.sh.
# shellcheck shell=bash
# npm fetches snap7's sources once per build folder (cmake/snap7.cmake).
BUILD_PACKAGES=(cmake ninja-build g++ patch qt6-base-dev qt6-svg-dev libqt6svg6 libgl-dev libxcb1-dev fonts-liberation2 fonts-dejavu-core npm)
# Found when build/ is configured: run.sh and test.sh share it, so the tests
# are configured there even when run.sh builds only the window.
CONFIGURE_PACKAGES=(libgtest-dev python3)
TEST_PACKAGES=(libgtest-dev libgmock-dev clang-format python3)
# The window on a machine without a display: Xvfb, started by xvfb-run (which needs xauth).
HEADLESS_PACKAGES=(xvfb xauth)
# Building and checking the Debian package (scripts/package.sh).
PACKAGE_PACKAGES=(dpkg-dev help2man lintian desktop-file-utils appstream man-db)
# Cross-building for Windows and running the tests under wine (scripts/windows-check.sh).
WINDOWS_PACKAGES=(cmake ninja-build patch g++-mingw-w64-x86-64-posix googletest python3 wine wine64 npm)
# The fuzz targets: clang with libFuzzer and its sanitizer runtimes (scripts/fuzz.sh, .ci/run).
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# The benchmarks (cmake --preset bench; bench/startup.py, bench/cli_identify.py).
BENCH_PACKAGES=(libbenchmark-dev xvfb xauth xdotool xclip valgrind python3)
