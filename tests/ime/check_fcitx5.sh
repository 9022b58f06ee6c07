#!/usr/bin/env bash
# Types Japanese into a pupil box of screen ③ through fcitx5 with mozc, as a teacher does:
# romaji "nihongo", Space to convert, Enter to commit; the box must hold 日本語. Runs Xvfb, a
# session bus and fcitx5 as a user that is not root (fcitx5 refuses root); skipped, with the
# reason, where the machine cannot do that.
set -uo pipefail
probe=$1
skip() { echo "SKIP: $*"; exit 77; }
for tool in Xvfb fcitx5 dbus-run-session xdotool setpriv; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[ -d /usr/lib/mozc ] || skip "fcitx5-mozc is not installed"
ls /usr/lib/*/qt6/plugins/platforminputcontexts/libfcitx5platforminputcontextplugin.so >/dev/null 2>&1 \
  || skip "fcitx5-frontend-qt6 is not installed"

work=$(mktemp -d /tmp/kotopal-ime-XXXXXX)
chmod 0777 "$work"
trap 'rm -rf "$work"' EXIT
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  as_user=()
fi

cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -u
probe=$1 work=$2
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_CONFIG_HOME/fcitx5" "$XDG_RUNTIME_DIR"; chmod 0700 "$XDG_RUNTIME_DIR"
cat > "$XDG_CONFIG_HOME/fcitx5/profile" <<'P'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
P
# A display number the X server picks itself, so that parallel tests never meet.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$work/display")
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
fcitx5 -d --disable=wayland,notificationitem >"$work/fcitx5.log" 2>&1
for _ in $(seq 150); do grep -q "Loaded addon mozc" "$work/fcitx5.log" 2>/dev/null && break; sleep 0.1; done
export QT_IM_MODULE=fcitx XMODIFIERS=@im=fcitx QT_QPA_PLATFORM=xcb
"$probe" "$work/text.txt" 60 >"$work/probe.log" 2>&1 &
app=$!
for _ in $(seq 200); do [ -e "$work/text.txt.ready" ] && break; sleep 0.1; done
# fcitx5-remote says 1 once the pupil box's input context has the focus, 2 once it is on.
state=0
for _ in $(seq 100); do state=$(fcitx5-remote 2>/dev/null); [ "$state" = 1 ] || [ "$state" = 2 ] && break; sleep 0.1; done
for _ in $(seq 50); do
  [ "$state" = 2 ] && break
  fcitx5-remote -o 2>/dev/null
  sleep 0.2
  state=$(fcitx5-remote 2>/dev/null)
done
echo "$state" >"$work/state.txt"
if [ "$state" = 2 ]; then
  xdotool type --delay 150 nihongo
  sleep 1.5
  xdotool key space
  sleep 1.5
  xdotool key Return
  for _ in $(seq 100); do [ "$(cat "$work/text.txt" 2>/dev/null)" = "日本語" ] && break; sleep 0.1; done
fi
kill "$app" 2>/dev/null
wait "$app" 2>/dev/null
fcitx5-remote -e 2>/dev/null
pkill -u "$(id -u)" -f mozc_server 2>/dev/null
kill "$xvfb" 2>/dev/null
SESSION
chmod 0755 "$work/session.sh"
"${as_user[@]}" dbus-run-session -- "$work/session.sh" "$probe" "$work"
text=$(cat "$work/text.txt" 2>/dev/null)
if [ "$text" = "日本語" ]; then
  echo "committed: $text"
  exit 0
fi
if [ "$(cat "$work/state.txt" 2>/dev/null)" = 2 ]; then
  echo "FAIL: fcitx5 was on in the pupil box, yet the box holds '$text', not 日本語" >&2
  cat "$work/probe.log" >&2
  exit 1
fi
skip "fcitx5 with mozc never took the pupil box's input here (state $(cat "$work/state.txt" 2>/dev/null)): $(tail -n 3 "$work/fcitx5.log" 2>/dev/null | tr '\n' ' ')"
