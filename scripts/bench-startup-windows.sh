#!/usr/bin/env bash
# bench_startup for the Windows build, under Wine on a virtual display: Kotopal.exe's start-up
# to its first painted start window beside a Qt window with a Japanese label built with the
# same toolchain (the benchmark's own floors), sides in turn. The benchmark prints the figures.
#   scripts/bench-startup-windows.sh [build-win64] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build-win64}" && pwd)
runs=${2:-15}
work=$(mktemp -d)
cleanup() {
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for n in $(seq 90 120); do
  [ -e "/tmp/.X11-unix/X$n" ] || { display=":$n"; break; }
done
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm_pid=$!
# The program's folder is a copy of its own, so that the runs write nothing into the build.
cp -r "$build/Kotopal.exe" "$build/Data" "$build"/*.txt "$work/"
rm -f "$work/CMakeCache.txt"
"$build/wine-run.sh" "$build/bench/bench_startup.exe" "Z:$work/Kotopal.exe" "$runs"
