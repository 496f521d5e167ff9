#!/usr/bin/env bash
# Sets everything up and starts Tarvex on the virtual mouse (a cable and a receiver). It does
# what an installer does: the udev rule that lets the user at the machine reach a real mouse
# (scripts/setup.sh). The program itself puts the shipped language files into the user's data
# folder when they are not there.
# Every transfer of the virtual mouse is written to build/sim-trace.jsonl. Without a display,
# the main window is rendered to build/screenshots/main.png instead.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

export TARVEX_SIM_TRACE="${TARVEX_SIM_TRACE:-$PWD/build/sim-trace.jsonl}"
echo "Settings and profiles: ${XDG_CONFIG_HOME:-$HOME/.config}/ZuvuzaVazavErer20241212U"
echo "Virtual mouse trace:   $TARVEX_SIM_TRACE"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/tarvex --simulate=wired,receiver
fi

mkdir -p build/screenshots
shot="$PWD/build/screenshots/main.png"
QT_QPA_PLATFORM=offscreen build/bin/tarvex --simulate=wired,receiver --screenshot "$shot"
echo "No display here: the main window was rendered to $shot"
