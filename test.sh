#!/usr/bin/env bash
# Builds Kotopal (installing what is missing) and runs every test. Screenshots of the windows
# are left in build/screenshots/.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup-deps.sh test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure -j"$(nproc)" "$@"
