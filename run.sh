#!/usr/bin/env bash
# Builds Kotopal (installing what is missing) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup-deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
  echo "Kotopal needs a display: none is set here. Start it under a virtual one with: xvfb-run -a -s '-screen 0 1280x800x24' ./run.sh" >&2
  exit 1
fi
exec build/Kotopal "$@"
