#!/usr/bin/env bash
# The Windows build on this Linux machine: cross-builds the Qt-free core, tarvexctl.exe, the
# build's tools and the core's tests with mingw-w64, and runs the tests under Wine.
#
#   scripts/test-windows.sh [BUILD_DIR]      (default build-win)
#
#  1. installs the cross compiler, Wine and GoogleTest's sources when missing (as root),
#  2. builds GoogleTest with the same toolchain into BUILD_DIR/windows-deps/, and lays CLI11's
#     and nlohmann-json's headers with their CMake files beside it (the host's /usr/include
#     never reaches the cross compiler),
#  3. configures the project without the window, benchmarks and fuzzers, every warning an
#     error, and builds it,
#  4. boots a Wine prefix inside BUILD_DIR (never ~/.wine), keeps its server up for the whole
#     run and runs the tests with CTest; the server is stopped at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

build=${1:-build-win}
mkdir -p "$build"
build=$(cd "$build" && pwd)
jobs=${TARVEX_JOBS:-$(nproc)}

scripts/install-deps.sh cmake ninja-build g++-mingw-w64-x86-64-posix wine64 googletest \
  libcli11-dev nlohmann-json3-dev

toolchain=$root/cmake/mingw-w64-x86_64.cmake
deps=$build/windows-deps
prefix=$deps/prefix

# GoogleTest, once per build folder (again when the toolchain file changes).
if [ ! -f "$prefix/lib/cmake/GTest/GTestConfig.cmake" ] || [ "$toolchain" -nt "$prefix/gtest.stamp" ]; then
  echo "== GoogleTest for Windows =="
  cmake -S /usr/src/googletest -B "$deps/googletest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
    >/dev/null
  cmake --build "$deps/googletest" -j "$jobs" >/dev/null
  cmake --install "$deps/googletest" >/dev/null
  touch "$prefix/gtest.stamp"
fi

# The header-only libraries: just their headers and CMake files, copied with their times so
# that an unchanged header rebuilds nothing.
mkdir -p "$prefix/include" "$prefix/share/cmake"
cp -a /usr/include/CLI /usr/include/nlohmann "$prefix/include/"
cp -a /usr/share/cmake/CLI11 /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"

# The Wine prefix of this build folder, booted once; its server stays up for the whole run, so
# that no program of the build or of the tests waits for one to start or races one that stops.
export WINEPREFIX=$build/wine
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "== Booting the Wine prefix in $WINEPREFIX =="
  "$wine" wineboot --init >/dev/null 2>&1 || true
  "$wineserver" -w
fi
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true' EXIT
# Wine's helper processes (its services and device host) start with the first program of a
# session and outlive it. Started here, with nothing to inherit, they never hold the output
# pipe of a build step or a test open, which would make Ninja or CTest wait for them.
"$wine" wineboot </dev/null >/dev/null 2>&1 || true

echo "== Configuring and building for Windows in $build =="
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
configure_start=$SECONDS
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DTARVEX_WINDOWS_DEPS="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS=-Werror \
  "${launcher[@]}" \
  -DTARVEX_BUILD_GUI=OFF -DTARVEX_BUILD_BENCHMARKS=OFF -DTARVEX_BUILD_FUZZERS=OFF >/dev/null
cmake --build "$build" -j "$jobs"
echo "Windows configure and build: $((SECONDS - configure_start)) s"

echo "== The core's tests under Wine =="
test_start=$SECONDS
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" || status=1
echo "Windows tests: $((SECONDS - test_start)) s"
exit $status
