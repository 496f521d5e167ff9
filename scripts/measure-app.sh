#!/usr/bin/env bash
# Measures tarvex on the virtual mouse (build it first): the time from process start to the
# first painted main window (median of 10 starts), the CPU it uses over 10 s while hidden in
# the tray, and its resident memory after start-up. Runs on the offscreen platform unless
# QT_QPA_PLATFORM says otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

bin="$PWD/build/bin/tarvex"
data="$(mktemp -d)"
trap 'rm -rf "$data"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true' EXIT
mkdir -p "$data/config"
cp build/bin/lang/* "$data/config/"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# Its own single-instance name, so that a running copy is neither found nor disturbed.
export USER="tarvex-measure-$$"

starts=()
for _ in $(seq 10); do
  begin=$(date +%s%6N)
  line=$(TARVEX_FIRST_PAINT=exit "$bin" --simulate --data-dir "$data" 2>&1 >/dev/null |
         grep 'first paint' || true)
  painted=$(sed -n 's/.*first paint at \([0-9]*\) us.*/\1/p' <<<"$line")
  [ -n "$painted" ] || { echo "no first paint reported" >&2; exit 1; }
  starts+=($(( (painted - begin) / 1000 )))
done
sorted=($(printf '%s\n' "${starts[@]}" | sort -n))
echo "start to first paint: median ${sorted[5]} ms (all: ${starts[*]})"

"$bin" --simulate --minimized --data-dir "$data" >/dev/null 2>&1 &
pid=$!
sleep 3
rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
echo "resident memory after start-up: $((rss / 1024)) MB"
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(ticks)
sleep 10
after=$(ticks)
hz=$(getconf CLK_TCK)
echo "idle CPU over 10 s, hidden: $(awk -v d=$((after - before)) -v hz="$hz" \
  'BEGIN {printf "%.2f", d / hz / 10 * 100}') %"
