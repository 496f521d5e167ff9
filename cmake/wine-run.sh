#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine: wine-run.sh PREFIX PROGRAM [ARGS...].
# The build's tools, the test discovery and the tests come through here (the toolchain file's
# emulator), all in one Wine prefix inside the build folder, so that nothing touches the user's
# ~/.wine. scripts/test-windows.sh boots the prefix and keeps its server up for the whole run;
# a build started by hand boots it here on first use.
set -euo pipefail

prefix=$1
shift

export WINEPREFIX=$prefix
export WINEDEBUG=${WINEDEBUG:--all}
# No .NET and no browser engine: nothing here needs them, and Wine would offer to download them.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# Console programs only: never open a window on whatever display the caller has.
unset DISPLAY WAYLAND_DISPLAY

first() {
  for candidate in "$@"; do
    if command -v "$candidate" >/dev/null 2>&1; then
      echo "$candidate"
      return
    fi
  done
}
wine=${TARVEX_WINE:-$(first /usr/lib/wine/wine64 wine64 wine)}
wineserver=$(first /usr/lib/wine/wineserver wineserver)
if [ -z "$wine" ] || [ -z "$wineserver" ]; then
  echo "wine-run: Wine is not installed (Debian: wine64)" >&2
  exit 127
fi

if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix"
  # Two tools started at once by a parallel build must not both create the prefix.
  (
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
      "$wine" wineboot --init >/dev/null 2>&1 9>&- || true
    fi
  ) 9>"$prefix.lock"
fi

# Run by hand (ctest without the script), nothing keeps the prefix's server and helper
# processes up. Started here, detached from our output, they cannot hold the pipe of a build
# step or a test open (which makes Ninja or CTest wait for them); the server ends on its own
# half a minute after the last program. With the script's server up, this does nothing.
if "$wineserver" -p30 </dev/null >/dev/null 2>&1; then
  "$wine" wineboot </dev/null >/dev/null 2>&1 9>&- || true
fi

exec "$wine" "$@"
