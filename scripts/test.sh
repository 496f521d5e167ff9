#!/usr/bin/env bash
# Sets everything up and passes every test:
#  1. installs the Debian packages the build needs (when missing),
#  2. builds everything and runs every test (build/),
#  3. builds everything again with clang under AddressSanitizer and UndefinedBehaviorSanitizer,
#     runs its tests there (the windows' included) and runs every fuzz target for a bounded
#     number of inputs (build-asan/),
#  4. runs the tests that use threads (reader threads, the virtual mouse) under
#     ThreadSanitizer (build-tsan/),
#  5. cross-builds the core, tarvexctl and the core's tests for Windows with mingw-w64 and runs
#     the tests under Wine (build-win/, scripts/test-windows.sh),
# and ends with CTest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"

CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARVEX_SANITIZE=address,undefined -DTARVEX_BUILD_FUZZERS=ON -DTARVEX_BUILD_BENCHMARKS=OFF
cmake --build build-asan -j "$jobs"

CC=clang CXX=clang++ cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARVEX_SANITIZE=thread -DTARVEX_BUILD_BENCHMARKS=OFF -DTARVEX_TEST_SUBSET=threads -DTARVEX_BUILD_GUI=OFF
cmake --build build-tsan -j "$jobs" --target link_tests sim_tests windows_hid_tests

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

status=0
ctest --test-dir build-asan --output-on-failure -j "$jobs" || status=1
echo
echo "== The tests that use threads, under ThreadSanitizer =="
ctest --test-dir build-tsan --output-on-failure -j "$jobs" || status=1
echo
echo "== Every test of the normal build =="
ctest --test-dir build --output-on-failure -j "$jobs" || status=1
echo
echo "== The Windows build: the core's tests under Wine =="
TARVEX_JOBS=$jobs scripts/test-windows.sh build-win || status=1
exit $status
