#!/usr/bin/env bash
# The start-up test of the real program as a teacher gets it: Kotopal-portable.zip unpacked into
# a folder with a space and Japanese in its name, Kotopal.exe started under Wine with Qt's
# `windows` platform on a virtual display (Xvfb, openbox). The start window must appear, Enter
# must lead to screen ③, and the program must keep its files beside itself (syoken/), not in
# the per-user folder. Nothing of the toolchain is on the program's PATH: what the zip lacks,
# the program lacks.
#   tests/windows/startup_portable.sh build-win64/dist/Kotopal-portable.zip [screenshot.png]
set -euo pipefail
zip=$(realpath "$1")
shot=${2:-}
work=$(mktemp -d)
display=
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

folder="$work/先生 の USB"
mkdir -p "$folder"
python3 - "$zip" "$folder" <<'PY'
import sys, zipfile
zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])
PY
program="$folder/Kotopal/Kotopal.exe"
[ -f "$program" ] || { echo "FAIL: no Kotopal/Kotopal.exe in the zip"; exit 1; }

# A prefix of the test's own (made here, a few seconds), so that no earlier run's per-user
# folder or settings count.
export WINEPREFIX="$work/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WINEPATH QT_QPA_PLATFORM QT_PLUGIN_PATH WINEQT_QPA_PLATFORM WINEQT_PLUGIN_PATH
wineboot -i >/dev/null 2>&1 || true
wineserver -w

# A display number the X server picks itself (-displayfd), so that parallel runs never meet;
# its screen is kept as a file in $work for the screenshot.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp -fbdir "$work" >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb gave no display number"; exit 1; }
display=:$(head -n 1 "$work/display")
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm_pid=$!

wait_for_window() { # name regex, seconds
  local deadline=$((SECONDS + $2))
  while [ $SECONDS -lt $deadline ]; do
    if id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.5
  done
  return 1
}

# Wine passes QT_* variables on only as WINEQT_*.
(cd "$folder/Kotopal" && WINEQT_QPA_PLATFORM=windows wine Kotopal.exe >"$work/program.log" 2>&1) &
start=$SECONDS
if ! win=$(wait_for_window '^Kotopal$' 90); then
  echo "FAIL: the start window did not appear"; cat "$work/program.log"; exit 1
fi
echo "start window after $((SECONDS - start)) s"
# Under Wine the start window's X window can be replaced once while it settles (a busy machine
# saw the first one gone by the time Enter was sent: BadWindow), so the window is looked up
# again before each Enter, and Enter is repeated until screen ③ shows or the minute is up.
screen3=
deadline=$((SECONDS + 60))
while [ $SECONDS -lt $deadline ]; do
  if win=$(wait_for_window '^Kotopal$' 5); then
    timeout 5 xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus "$win" 2>/dev/null || true
    sleep 1
    xdotool key --window "$win" Return 2>/dev/null || true
  fi
  if screen3=$(wait_for_window '画面 ③' 5); then
    break
  fi
  screen3=
done
if [ -z "$screen3" ]; then
  echo "FAIL: Enter did not lead to screen ③"; cat "$work/program.log"; exit 1
fi
echo "screen ③: $(xdotool getwindowname "$screen3")"
sleep 2
if [ -n "$shot" ]; then
  python3 "$(dirname "$0")/xwd_to_png.py" "$work/Xvfb_screen0" "$shot" && echo "screenshot: $shot"
fi

status=0
if [ -d "$folder/Kotopal/syoken" ]; then
  echo "PASS: the program keeps its files beside itself ($(ls -A "$folder/Kotopal" | tr '\n' ' '))"
else
  echo "FAIL: no syoken/ beside Kotopal.exe"; status=1
fi
if find "$WINEPREFIX/drive_c/users" -ipath '*AppData/Roaming/Kotopal' | grep -q .; then
  echo "FAIL: a portable copy that can write its folder used the per-user folder"; status=1
fi

[ $status -eq 0 ] && echo "PASS: start window, Enter to screen ③, files beside the program"
exit $status
