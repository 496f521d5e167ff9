#!/usr/bin/env bash
# Checks what a user gets from an install, using a finished build (nothing is rebuilt):
#  1. `cmake --install` into a temporary prefix puts every file in its place;
#  2. tarvex started from that prefix, with a fresh home folder and no display, finds its skins
#     and language files there (the build tree is out of its reach) and renders a window with
#     captions; with the prefix's skins or language files taken away the same check fails, so
#     it looks at them;
#  3. both programs print their version; the completion scripts load in bash and zsh;
#  4. the desktop entries and the AppStream file validate;
#  5. `cpack -G DEB` makes the package; it holds the files, apt would install it, and the
#     programs unpacked from it run.
# Usage: scripts/check-install.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build=$(cd "${1:-build}" && pwd)
app_id=io.github.tarvex.Tarvex
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "check-install: FAILED: $*" >&2
  failures=$((failures + 1))
}
pass() { echo "check-install: ok: $*"; }

# 1. The install.
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
expected=(
  bin/tarvex
  bin/tarvexctl
  share/tarvex/lang/Lan_EN.txt
  share/tarvex/lang/Lan.txt
  share/tarvex/lang/LanSetting.ini
  share/tarvex/skins/res/icon128.png
  share/tarvex/autostart/$app_id.desktop
  share/applications/$app_id.desktop
  share/metainfo/$app_id.metainfo.xml
  share/icons/hicolor/scalable/apps/$app_id.svg
  share/man/man1/tarvex.1
  share/man/man1/tarvexctl.1
  share/bash-completion/completions/tarvexctl
  share/zsh/vendor-completions/_tarvexctl
  share/doc/tarvex/guide.html
  lib/udev/rules.d/70-tarvex.rules
)
for size in 16 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x$size/apps/$app_id.png")
done
missing=()
for f in "${expected[@]}"; do
  [ -s "$prefix/$f" ] || missing+=("$f")
done
if [ ${#missing[@]} -eq 0 ]; then
  pass "cmake --install puts all ${#expected[@]} files in place"
else
  fail "cmake --install left out: ${missing[*]}"
fi
# Installed files are readable by every user (the build keeps some owner-only).
unreadable=$(find "$prefix" -type f ! -perm -0444 -printf '%P\n')
[ -z "$unreadable" ] && pass "every installed file is readable by all" ||
  fail "installed files only their owner can read: $unreadable"
# The guide's pictures are installed beside it.
guide_dir=$prefix/share/doc/tarvex
pictures=$(grep -o '<img [^>]*src="[^"]*"' "$guide_dir/guide.html" | sed 's/.*src="//; s/"$//' |
  grep -v '://' || true)
absent=""
for p in $pictures; do
  [ -s "$guide_dir/$p" ] || absent="$absent $p"
done
if [ -z "$pictures" ]; then
  fail "the user's guide shows no pictures"
elif [ -z "$absent" ]; then
  pass "the user's guide has its $(echo "$pictures" | wc -l) pictures beside it"
else
  fail "the user's guide's pictures are not installed:$absent"
fi

# 2. The program from the prefix. A copy of the prefix under another name, so that nothing can
# lead back to the build, and a home folder of its own.
# Prints the PNG's size and how dark and how varied it is: "W H mean_luma distinct_colours".
png_stats() {
  python3 - "$1" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
pos, idat, header = 8, b"", None
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR":
        header = struct.unpack(">IIBBBBB", body)
    elif kind == b"IDAT":
        idat += body
    pos += 12 + length
width, height, depth, colour = header[:4]
assert depth == 8 and colour in (2, 6), "unexpected PNG format"
bpp = 3 if colour == 2 else 4
raw = zlib.decompress(idat)
stride = width * bpp
rows, prev, at = [], bytearray(stride), 0
for _ in range(height):
    kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
    at += 1 + stride
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b, c = prev[i], (prev[i - bpp] if i >= bpp else 0)
        if kind == 1: line[i] = (line[i] + a) & 255
        elif kind == 2: line[i] = (line[i] + b) & 255
        elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif kind == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(bytes(line))
    prev = line
luma, colours, count = 0, set(), 0
for line in rows[::2]:
    for x in range(0, stride, bpp * 2):
        r, g, b = line[x], line[x + 1], line[x + 2]
        luma += (299 * r + 587 * g + 114 * b) // 1000
        colours.add((r, g, b))
        count += 1
print(width, height, luma // count, len(colours))
PY
}

# Starts tarvex from PREFIX with a fresh home; checks the picture and the data folder.
# Returns 1 (and says why) when something is wrong.
check_screenshot() {
  local root=$1 label=$2
  local home=$work/home-$label shot=$work/$label.png
  rm -rf "$home"
  mkdir -p "$home"
  chmod 700 "$home"
  if ! env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=offscreen \
    "$root/bin/tarvex" --simulate --virtual-clock --screenshot "$shot" \
    >"$work/$label.out" 2>"$work/$label.err"; then
    echo "tarvex --screenshot failed: $(cat "$work/$label.err")"
    return 1
  fi
  local problems
  problems=$(grep -iE "no language files|cannot|missing|not found|could not" "$work/$label.err" || true)
  if [ -n "$problems" ]; then
    echo "tarvex said: $problems"
    return 1
  fi
  local config=$home/.config/ZuvuzaVazavErer20241212U/config
  if [ ! -s "$config/Lan_EN.txt" ] || [ ! -s "$config/Lan.txt" ]; then
    echo "the language files were not found (the data folder did not get them)"
    return 1
  fi
  [ -s "$shot" ] || { echo "no screenshot"; return 1; }
  local w h luma colours
  read -r w h luma colours < <(png_stats "$shot")
  # The skinned window is dark and richly coloured; without its skins it is a plain light
  # ground with a few captions.
  if [ "$w" -lt 400 ] || [ "$h" -lt 300 ] || [ "$luma" -gt 90 ] || [ "$colours" -lt 500 ]; then
    echo "the window does not look skinned (${w}x$h, mean brightness $luma, $colours colours)"
    return 1
  fi
  echo "${w}x$h, mean brightness $luma, $colours colours"
}

moved=$work/elsewhere
cp -a "$prefix" "$moved"
if result=$(check_screenshot "$moved" installed); then
  pass "tarvex from the prefix finds its skins and language files: $result"
else
  fail "tarvex from the prefix: $result"
fi
# The same check without the prefix's skins must fail, or it proves nothing.
mv "$moved/share/tarvex/skins" "$work/skins-away"
if result=$(check_screenshot "$moved" noskins); then
  fail "the screenshot check passes without skins ($result): it does not look at them"
else
  pass "without the prefix's skins the check fails ($result)"
fi
mv "$work/skins-away" "$moved/share/tarvex/skins"
# And without its language files, whose texts are the window's captions.
mv "$moved/share/tarvex/lang" "$work/lang-away"
if result=$(check_screenshot "$moved" nolang); then
  fail "the screenshot check passes without language files ($result): it does not look at them"
else
  pass "without the prefix's language files the check fails ($result)"
fi
mv "$work/lang-away" "$moved/share/tarvex/lang"

# tarvexctl takes the default profile names from the same language files.
ctl_home=$work/home-ctl
mkdir -p "$ctl_home"
out=$(env -i PATH=/usr/bin:/bin HOME="$ctl_home" "$moved/bin/tarvexctl" profile list 2>&1) || true
grep -q '"Profile 1"' <<<"$out" && pass "tarvexctl from the prefix names the profiles from its language files" ||
  fail "tarvexctl profile list from the prefix: $out"

# 3. Versions and completions.
for program in tarvex tarvexctl; do
  # No display and no Qt platform: --version must not need one.
  out=$(env -i PATH=/usr/bin:/bin HOME="$work" "$moved/bin/$program" --version 2>&1) && rc=0 || rc=$?
  if [ "$rc" -eq 0 ] && [ "$out" = "$program $version" ]; then
    pass "$program --version prints \"$out\""
  else
    fail "$program --version: exit $rc, \"$out\" (expected \"$program $version\")"
  fi
done
out=$(env -i PATH=/usr/bin:/bin HOME="$work" "$moved/bin/tarvex" --help 2>&1) && rc=0 || rc=$?
[ "$rc" -eq 0 ] && grep -q -- "--version" <<<"$out" && pass "tarvex --help works without a display" ||
  fail "tarvex --help without a display: exit $rc, $out"

out=$(env -i PATH=/usr/bin:/bin HOME="$work" "$moved/bin/tarvex" --no-such-option 2>&1) && rc=0 || rc=$?
[ "$rc" -eq 2 ] && [ "$(wc -l <<<"$out")" -eq 1 ] && grep -q -- "--no-such-option" <<<"$out" &&
  pass "tarvex names a wrong option in one line (exit 2) without a display" ||
  fail "tarvex --no-such-option without a display: exit $rc, $out"

bash_completion=$moved/share/bash-completion/completions/tarvexctl
if bash -n "$bash_completion" &&
  out=$(bash -c 'source "$1"; COMP_WORDS=(tarvexctl profile ""); COMP_CWORD=2; _tarvexctl; echo "${COMPREPLY[*]}"' _ "$bash_completion") &&
  [[ " $out " == *" select "* && " $out " == *" import "* ]]; then
  pass "the bash completion loads and completes profile commands"
else
  fail "the bash completion: \"${out:-}\""
fi
if command -v zsh >/dev/null; then
  if zsh -n "$moved/share/zsh/vendor-completions/_tarvexctl" &&
    # compinit's dump file stays in the work folder: -d names a file that it may replace by a
    # rename, which must never be a system file such as /dev/null.
    zsh -f -c 'fpath=("$1" $fpath); autoload -Uz compinit; compinit -u -D -d "$2/zcompdump";
               [[ $_comps[tarvexctl] == _tarvexctl ]]' _ "$moved/share/zsh/vendor-completions" "$work"; then
    pass "the zsh completion loads and is registered for tarvexctl"
  else
    fail "the zsh completion does not load"
  fi
else
  echo "check-install: zsh is not installed; its completion was not loaded"
fi
for page in tarvex tarvexctl; do
  if man --warnings -l "$moved/share/man/man1/$page.1" 2>"$work/man.err" >/dev/null &&
    [ ! -s "$work/man.err" ]; then
    pass "man page $page(1) formats without warnings"
  else
    fail "man page $page(1): $(cat "$work/man.err")"
  fi
done

# 4. The desktop files.
if desktop-file-validate "$moved/share/applications/$app_id.desktop" \
  "$moved/share/tarvex/autostart/$app_id.desktop"; then
  pass "desktop-file-validate passes both desktop entries"
else
  fail "desktop-file-validate"
fi
grep -qx "Exec=tarvex --minimized" "$moved/share/tarvex/autostart/$app_id.desktop" &&
  pass "the autostart entry starts tarvex --minimized" || fail "the autostart entry's Exec line"
if appstreamcli validate --no-net "$moved/share/metainfo/$app_id.metainfo.xml"; then
  pass "appstreamcli validates the metainfo"
else
  fail "appstreamcli validate"
fi

# 5. The Debian package.
packages=$work/packages
(cd "$build" && cpack -G DEB -B "$packages" >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log" >&2
  fail "cpack -G DEB"
}
deb=$(find "$packages" -maxdepth 1 -name "tarvex_${version}_*.deb" | head -n 1)
if [ -n "$deb" ]; then
  pass "cpack made $(basename "$deb")"
  info=$(dpkg-deb --info "$deb")
  for field in "Package: tarvex" "Version: $version" "Section: utils" "Maintainer: Tarvex developers" \
    "Depends: .*libqt6widgets6" "Depends: .*libudev1" "Depends: .*qt6-qpa-plugins"; do
    grep -q "^ *$field" <<<"$info" || fail "the package's control lacks \"$field\""
  done
  contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
  deb_missing=()
  for f in "${expected[@]}"; do
    path=./usr/$f
    grep -qx "$path" <<<"$contents" || deb_missing+=("$path")
  done
  [ ${#deb_missing[@]} -eq 0 ] && pass "the package holds every installed file" ||
    fail "the package lacks: ${deb_missing[*]}"
  unpacked=$work/unpacked
  dpkg-deb -x "$deb" "$unpacked"
  for program in tarvex tarvexctl; do
    out=$(env -i PATH=/usr/bin:/bin "$unpacked/usr/bin/$program" --version 2>&1) || true
    [ "$out" = "$program $version" ] && pass "$program --version runs from the package" ||
      fail "$program --version from the package: \"$out\""
  done
  if command -v apt-get >/dev/null; then
    if apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.log" 2>&1 &&
      grep -q "^Inst tarvex " "$work/apt.log"; then
      pass "apt-get would install the package ($(grep -c '^Inst ' "$work/apt.log") package(s))"
    else
      fail "apt-get install --simulate: $(tail -n 5 "$work/apt.log")"
    fi
  fi
else
  fail "cpack made no tarvex_${version}_*.deb: $(tail -n 5 "$work/cpack.log")"
fi

if [ "$failures" -gt 0 ]; then
  echo "check-install: $failures check(s) failed" >&2
  exit 1
fi
echo "check-install: every check passed"
