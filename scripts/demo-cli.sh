#!/usr/bin/env bash
# Shows tarvexctl, the command-line companion, at work on the virtual mouse: it writes the
# default profile of slot 0 into a demo data folder, shows a small macro library with the
# streams its macros become, then talks to the virtual mouse (cable and receiver): its devices,
# its status, the profile written to it (every frame lands in a trace file), and the reports it
# sends when its buttons are used.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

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

sim=(build/bin/tarvexctl --simulate=wired,receiver --virtual-clock)
trace="$demo/trace.jsonl"
rm -f "$trace"
echo "== tarvexctl --simulate=wired,receiver --virtual-clock devices"
"${sim[@]}" devices
echo "== ... status"
"${sim[@]}" status
echo "== ... apply $demo/profile0.psf"
TARVEX_SIM_TRACE="$trace" "${sim[@]}" --data-dir "$demo" apply "$demo/profile0.psf"
echo "== the first transfers on the wire ($trace)"
head -n 4 "$trace"
echo "== ... listen (the virtual mouse's demonstration)"
"${sim[@]}" listen
echo "== ... firmware check"
"${sim[@]}" firmware check
echo "== ... firmware update --yes (two and a half minutes of the mouse's time, at once; last lines)"
"${sim[@]}" firmware update --yes | tail -n 4
