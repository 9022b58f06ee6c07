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
display=:$(( 90 + RANDOM % 100 ))
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
fcitx5 -d --disable=wayland,notificationitem >"$work/fcitx5.log" 2>&1
export QT_IM_MODULE=fcitx XMODIFIERS=@im=fcitx QT_QPA_PLATFORM=xcb
"$probe" "$work/text.txt" 25 >"$work/probe.log" 2>&1 &
app=$!
for _ in $(seq 100); do [ -e "$work/text.txt.ready" ] && break; sleep 0.1; done
sleep 2
fcitx5-remote -o
sleep 1
xdotool type --delay 120 nihongo
sleep 1
xdotool key space
sleep 1
xdotool key Return
sleep 1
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
if grep -q "Loaded addon mozc" "$work/fcitx5.log" 2>/dev/null; then
  echo "FAIL: the pupil box holds '$text', not 日本語" >&2
  cat "$work/probe.log" >&2
  exit 1
fi
skip "fcitx5 did not load mozc here: $(tail -n 3 "$work/fcitx5.log" 2>/dev/null | tr '\n' ' ')"
