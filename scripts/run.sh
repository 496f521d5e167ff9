#!/usr/bin/env bash
# Sets everything up and shows the program at work. Until the window exists, this is
# tarvexctl: it writes the default profile of slot 0 into a demo data folder and prints it,
# then shows a small macro library with the streams its macros become on the mouse.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"

demo=build/demo-data
mkdir -p "$demo/config"
cp build/bin/lang/* "$demo/config/"

echo "== tarvexctl --data-dir $demo profile new --slot 0 -o $demo/profile0.psf"
build/bin/tarvexctl --data-dir "$demo" profile new --slot 0 -o "$demo/profile0.psf"
echo "== tarvexctl profile check $demo/profile0.psf"
build/bin/tarvexctl profile check "$demo/profile0.psf" && echo "parses"
echo "== tarvexctl profile show $demo/profile0.psf"
build/bin/tarvexctl profile show "$demo/profile0.psf"
echo "== tarvexctl macros show build/bin/samples/Demo.mlf"
build/bin/tarvexctl macros show build/bin/samples/Demo.mlf
