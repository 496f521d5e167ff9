#!/usr/bin/env bash
# Makes the README's pictures again from the gallery that the window tests draw, so that they
# show the program as it is built now: the main window in English and in Chinese, the button
# menus, the macro manager and the profile dialogs. Run it after a change to how the program
# looks, and commit docs/pictures with the change.
# Usage: scripts/make-pictures.sh [BUILD_DIR]   (default: build; configured when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

scripts/install-deps.sh
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target app_tests

# The galleries that hold the pictures, drawn with the virtual mouse off any screen and with a
# home folder of their own, as the tests are.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home QT_QPA_PLATFORM=offscreen \
  "$build/tests/app_tests" --gtest_brief=1 \
  --gtest_filter='MainLayoutTest.ScreenshotsOfTheWholeWindow:ButtonMenus.GalleryOf*:MacroManager.GalleryOf*:ProfileManagementTest.Gallery*'

# Gallery picture -> README picture, at scale 1 (the size they are read at on a page).
pictures=(
  "main@1.png:main-window.png"
  "main_zh@1.png:main-window-chinese.png"
  "buttons-menus@1.png:button-menus.png"
  "macro_manager@1.png:macro-manager.png"
  "profiles-list@1.png:profile-list.png"
  "profiles-rename@1.png:rename-profile.png"
)
mkdir -p docs/pictures
for pair in "${pictures[@]}"; do
  from=$build/gallery/${pair%%:*}
  to=docs/pictures/${pair#*:}
  [ -s "$from" ] || { echo "make-pictures: the gallery has no ${pair%%:*}" >&2; exit 1; }
  install -m 644 "$from" "$to"
  echo "make-pictures: $to"
done
