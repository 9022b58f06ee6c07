#!/usr/bin/env bash
# Installs the Debian packages Kotopal needs, if any are missing. Safe to run again.
#   scripts/setup-deps.sh run    what building and running the program need (run.sh)
#   scripts/setup-deps.sh test   the same, and what the tests need (test.sh, CI)
# It says what it will install before it does; without root or sudo it prints the apt-get line
# to run instead.
set -euo pipefail
what=${1:-test}

# What the program needs when it runs: Qt's Japanese translations and SVG support, the
# Japanese fonts it maps the design's fonts to, and MeCab's dictionary (the search reads the
# teacher's texts with it).
runtime=(
  libqt6svg6 qt6-translations-l10n
  fonts-ipafont-gothic fonts-noto-cjk mecab-ipadic-utf8
)
# Japanese input under fcitx5 needs its Qt 6 module; ibus needs nothing (built into Qt).
if dpkg-query -W -f='${Status}' fcitx5 2>/dev/null | grep -q 'install ok installed'; then
  runtime+=(fcitx5-frontend-qt6)
fi
# What building needs.
build=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-l10n-tools libgl-dev
  libicu-dev libxlsxwriter-dev libminizip-dev libmecab-dev libsodium-dev
)
# What only the tests need: a virtual display, nkf as a second opinion on encodings, the
# validators of the install tree, a second xlsx reader, and fcitx5 with mozc for typing
# Japanese into the program the way a teacher does; clang-format for CI's layout check.
testing=(
  clang-format xvfb xauth nkf appstream desktop-file-utils python3 python3-openpyxl
  fcitx5 fcitx5-mozc fcitx5-frontend-qt6 xdotool dbus-daemon
)

case "$what" in
  run) packages=("${runtime[@]}" "${build[@]}") ;;
  test) packages=("${runtime[@]}" "${build[@]}" "${testing[@]}") ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

line="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  SUDO=(sudo)
elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
  SUDO=(sudo)
else
  echo "Kotopal needs these Debian packages, and this user cannot install them (no root, no sudo):" >&2
  echo "  ${missing[*]}" >&2
  echo "Ask an administrator to run:" >&2
  echo "  sudo apt-get update && sudo $line" >&2
  exit 1
fi
echo "Kotopal: installing the missing Debian packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq || true
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
