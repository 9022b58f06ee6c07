#!/usr/bin/env bash
# Runs tst_windowsdesktop as a teacher's desktop has it: Qt's `windows` platform on a virtual
# display (Xvfb) and a drive letter of its own, mapped to a folder as Wine maps every drive, so
# that the test can take the drive away between a load and a save.
#   tests/windows/desktop_display.sh wine-run.sh wineprefix tst_windowsdesktop.exe [arguments...]
# The prefix is one of this test's own (made on the first run, kept): the suite's prefix has
# its wineserver and desktop started without a display, and a program of that session cannot
# make a window on one. Its wineserver is ended before and after the run.
# Every wait is bounded: the display must come within 10 s, the prefix within 180 s, the
# program ends within 150 s.
set -euo pipefail
run=$1
prefix=$2
program=$3
shift 3
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb on this machine"; exit 0; }
export WINEPREFIX="$prefix" KOTOPAL_WINEPREFIX="$prefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
work=$(mktemp -d)
link=
cleanup() {
  timeout 20 wineserver -k 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$link" ] && rm -f "$link"
  rm -rf "$work"
}
trap cleanup EXIT

# A display number the X server picks itself, so that parallel runs never meet.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb gave no display number"; exit 1; }
export DISPLAY=:$(head -n 1 "$work/display")

timeout 20 wineserver -k 2>/dev/null || true # one left from a run that was cut short
if [ ! -f "$prefix/system.reg" ]; then
  echo "Wine: making the prefix $prefix (once)"
  timeout 180 wineboot -i >/dev/null 2>&1 || true
  timeout 60 wineserver -w || true
fi
[ -d "$prefix/dosdevices" ] || { echo "FAIL: no Wine prefix at $prefix"; exit 1; }
# The session's services and desktop, started here with their output going nowhere: started by
# the test program they would keep its output open until the wineserver ends.
timeout 90 wineboot >/dev/null 2>&1 </dev/null || true

# The first free letter from X: down is the stick.
mkdir -p "$work/usb"
for letter in x w v u t s r q; do
  if [ ! -e "$prefix/dosdevices/$letter:" ] && [ ! -L "$prefix/dosdevices/$letter:" ]; then
    link="$prefix/dosdevices/$letter:"
    ln -s "$work/usb" "$link"
    export KOTOPAL_REMOVABLE_DRIVE="${letter^^}:"
    break
  fi
done
[ -n "$link" ] || { echo "FAIL: no free drive letter in $prefix"; exit 1; }
export KOTOPAL_REMOVABLE_FOLDER="Z:$work/usb"

export QT_QPA_PLATFORM=windows
unset QT_QPA_FONTDIR
rc=0
timeout -k 5 150 "$run" "$program" "$@" || rc=$?
[ $rc -eq 124 ] && echo "FAIL: the program did not end within 150 s"
exit $rc
