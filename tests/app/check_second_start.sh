#!/usr/bin/env bash
# A second start on a real (virtual) display: the running copy's screen ③ is minimised, the
# second copy shows its message and ends, and the running copy's screen comes back restored
# and active. Skipped (77), with the reason, where Xvfb, openbox or xdotool are missing.
# Usage: check_second_start.sh <the program>
set -uo pipefail
program=$1
for tool in Xvfb openbox xdotool xprop; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A portable copy of its own, so that nothing is written into the build.
dir=$(dirname "$program")
mkdir -p "$work/app" "$work/home" "$work/run"
chmod 700 "$work/run"
cp -r "$program" "$dir/Data" "$work/app/"
for f in library-editions.txt wording.txt variants.txt; do
  [ -e "$dir/$f" ] && cp "$dir/$f" "$work/app/"
done
app=$work/app/$(basename "$program")

# A display number the X server picks itself, so that parallel tests never meet.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb gave no display number"
display=:$(head -n 1 "$work/display")
export DISPLAY=$display HOME=$work/home XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/home/.config
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

find_window() { timeout 20 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n1; }
state_of() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }

"$app" >"$work/first.log" 2>&1 &
first=$!
pids+=($first)
start=$(find_window '^Kotopal$') || true
[ -n "$start" ] || fail "the start window did not appear"
# The start window may take its key only once it has the focus: Enter again until screen ③ is
# there (a Return the window did not get changes nothing).
screen=
for _ in $(seq 10); do
  xdotool windowactivate --sync "$start" key Return 2>/dev/null
  screen=$(timeout 3 xdotool search --sync --onlyvisible --name '画面 ③' 2>/dev/null | head -n1) || true
  [ -n "$screen" ] && break
done
[ -n "$screen" ] || fail "screen ③ did not appear after OK"
xdotool windowminimize --sync "$screen"
[ "$(state_of "$screen")" = Iconic ] || fail "screen ③ could not be minimised"

"$app" >"$work/second.log" 2>&1 &
second=$!
pids+=($second)
message=
for _ in $(seq 100); do
  for w in $(xdotool search --onlyvisible --name '^Kotopal$' 2>/dev/null); do
    [ "$w" != "$start" ] && message=$w
  done
  [ -n "$message" ] && break
  sleep 0.1
done
[ -n "$message" ] || fail "the second start showed no message"
xdotool windowactivate --sync "$message" key Return
for _ in $(seq 100); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
kill -0 "$second" 2>/dev/null && fail "the second start did not end after its message"
kill -0 "$first" 2>/dev/null || fail "the running copy ended"

for _ in $(seq 100); do
  [ "$(state_of "$screen")" = Normal ] && [ "$(xdotool getactivewindow 2>/dev/null)" = "$screen" ] && break
  sleep 0.1
done
[ "$(state_of "$screen")" = Normal ] || fail "screen ③ stayed $(state_of "$screen")"
[ "$(xdotool getactivewindow 2>/dev/null)" = "$screen" ] || fail "screen ③ is not the active window"
echo "second start ok: the running copy's screen ③ restored and active"
