#!/usr/bin/env bash
# What every script that runs the programs needs first: the packages, a build in build/, and,
# as root, the udev rule that lets the user at the machine reach a real mouse's hidraw nodes.
# Without a udev daemon (containers) the rule changes nothing, and that is fine.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"

if [ "$(id -u)" -eq 0 ] && [ -d /etc/udev/rules.d ]; then
  cp resources/udev/70-tarvex.rules /etc/udev/rules.d/ || true
  if command -v udevadm >/dev/null 2>&1; then
    udevadm control --reload >/dev/null 2>&1 || true
  fi
fi
