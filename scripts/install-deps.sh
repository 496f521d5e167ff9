#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing; with package
# names as arguments, those instead (scripts/test-windows.sh names its own).
# Runs as root on a fresh machine; does nothing when everything is already there.
set -euo pipefail

packages=("$@")
[ ${#packages[@]} -gt 0 ] || packages=(
  cmake ninja-build g++ clang llvm libclang-rt-14-dev pkgconf
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev
  qt6-base-dev qt6-qpa-plugins fonts-wqy-microhei fonts-dejavu-core fonts-dejavu-extra
  libudev-dev
  python3
  python3-markdown librsvg2-bin
  desktop-file-utils appstream dpkg-dev zsh man-db
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
