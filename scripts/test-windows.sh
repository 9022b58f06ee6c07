#!/usr/bin/env bash
# Runs the whole test suite of a Windows build (scripts/build-windows.sh) under Wine:
#   scripts/test-windows.sh [build-win64] [ctest arguments...]
# One Wine prefix of the build's own, made once and kept; one wineserver for the whole run, so
# that the test programs running side by side do not each start their own. As root, drive K:
# of the prefix is a small tmpfs for the full-disk tests.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build-win64}" && pwd)
shift || true
jobs=${KOTOPAL_JOBS:-$(nproc)}

export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
# No Mono or Gecko installer, no menu entries for the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Wine: making the prefix $WINEPREFIX (once)"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi

cleanup() {
  wineserver -k 2>/dev/null || true
  if [ -n "${full_disk:-}" ]; then
    rm -f "$WINEPREFIX/dosdevices/k:"
    umount "$full_disk" 2>/dev/null || true
  fi
}
trap cleanup EXIT
wineserver -p 2>/dev/null || true # already running for this prefix: that one serves

# A full disk for the tests that need one: 1 MB of tmpfs as drive K:.
if [ "$(id -u)" -eq 0 ]; then
  full_disk="$build/full-disk"
  mkdir -p "$full_disk"
  if mountpoint -q "$full_disk" || mount -t tmpfs -o size=1m,mode=0777 tmpfs "$full_disk"; then
    ln -sfn "$full_disk" "$WINEPREFIX/dosdevices/k:"
    export KOTOPAL_FULL_DRIVE=K:
  else
    full_disk=
  fi
fi

# Qt's offscreen platform on Windows reads its fonts from one folder (no fontconfig): the IPA
# Gothic faces the Linux build asks for first, and DejaVu for Latin, gathered in one. (The
# Noto CJK collections make every test program start a minute or more under Wine.)
fonts="$build/offscreen-fonts"
rm -rf "$fonts"
mkdir -p "$fonts"
for f in /usr/share/fonts/opentype/ipafont-gothic/*.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
         /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf; do
  [ -e "$f" ] && ln -sfn "$f" "$fonts/$(basename "$f")"
done
export QT_QPA_FONTDIR="Z:$fonts"

export QT_QPA_PLATFORM=offscreen
cd "$build"
# The first program of a Wine session starts Wine's own services (services.exe, winedevice,
# plugplay, rpcss), and the first one that makes a window starts explorer.exe for the desktop;
# they run on until the wineserver ends and keep the stdout and stderr of the program that
# started them. Started by a test, they would hold ctest's pipe of that test open and ctest
# would wait for it until the test's time ran out (seen: every test passed, then a timeout).
# So one program with windows starts them first, its output going nowhere.
if [ -f tests/tst_drops.exe ]; then
  echo "Wine: starting the session's services and desktop (a first program, not counted)"
  timeout 120 ./wine-run.sh tests/tst_drops.exe >/dev/null 2>&1 </dev/null || true
fi
ctest --output-on-failure -j"$jobs" "$@"
