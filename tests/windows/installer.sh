#!/usr/bin/env bash
# The installer as a teacher's PC runs it, under Wine in a prefix of the test's own:
#   tests/windows/installer.sh build-win64/dist/Kotopal-setup.exe build-win64/dist/Kotopal
# (the second argument is the portable folder the installer was made from). A silent install
# (/S) must put every file of that folder into C:\Program Files\Kotopal, a Start menu entry and
# the desktop shortcut, and an entry in Windows' apps list; the installed Kotopal.exe, started
# with Qt's `windows` platform on a virtual display, must keep the teacher's files in
# %APPDATA%\Kotopal (its Data/ seeded from the installed one), write nothing into Program
# Files and end by itself; the silent uninstaller must remove everything it installed, its
# shortcuts and its apps-list entry, keep a file the teacher put into the program's folder, and
# leave %APPDATA%\Kotopal as it was. Every wait is bounded; each fault is a FAIL line.
set -uo pipefail
setup=$(realpath "$1")
portable=$(realpath "$2")
[ -f "$setup" ] || { echo "FAIL: no installer at $1"; exit 1; }
[ -f "$portable/Kotopal.exe" ] || { echo "FAIL: no portable folder at $2"; exit 1; }
work=$(mktemp -d)
status=0
fail() {
  echo "FAIL: $*"
  status=1
}
cleanup() {
  timeout 20 wineserver -k 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export WINEPREFIX="$work/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WINEPATH QT_QPA_PLATFORM QT_PLUGIN_PATH WINEQT_QPA_PLATFORM WINEQT_PLUGIN_PATH
started=$SECONDS
timeout 120 wineboot -i >/dev/null 2>&1 || true
timeout 60 wineserver -w || true
[ -d "$WINEPREFIX/drive_c/users" ] || { echo "FAIL: Wine made no prefix"; exit 1; }
echo "prefix made in $((SECONDS - started)) s"

drive_c="$WINEPREFIX/drive_c"
installed="$drive_c/Program Files/Kotopal"
appdata=$(find "$drive_c/users" -mindepth 3 -maxdepth 3 -ipath '*/AppData/Roaming' | head -1)
[ -n "$appdata" ] || { echo "FAIL: the prefix has no AppData/Roaming"; exit 1; }
user_folder="$appdata/Kotopal"
start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kotopal.lnk"
desktop="$drive_c/users/Public/Desktop/Kotopal.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kotopal'

# Every file below a folder with its checksum, one a line, sorted.
listing() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 -r sha256sum); }
# A registry value as `reg query` prints it (empty when the key or value is missing).
reg_value() {
  timeout 30 wine reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}
# Whether a shortcut points at the installed program (its path is in the link, in UTF-16 or
# in the system's code page).
points_at_program() {
  python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
target = 'C:\\Program Files\\Kotopal\\Kotopal.exe'
sys.exit(0 if target.encode('utf-16-le') in data or target.encode('ascii') in data else 1)
PY
}

# Install, silently, where the installer installs by default.
started=$SECONDS
timeout 120 wine "$setup" /S
rc=$?
timeout 60 wineserver -w || true
echo "installed in $((SECONDS - started)) s (exit code $rc)"
[ $rc -eq 0 ] || fail "the silent install ended with $rc"
[ -f "$installed/Kotopal.exe" ] || { echo "FAIL: no Kotopal.exe in C:\\Program Files\\Kotopal"; exit 1; }
missing=0
while IFS= read -r -d '' f; do
  rel=${f#"$portable"/}
  if ! cmp -s "$f" "$installed/$rel"; then
    [ $missing -lt 5 ] && echo "  not installed as built: $rel"
    missing=$((missing + 1))
  fi
done < <(find "$portable" -type f -print0)
[ $missing -eq 0 ] || fail "$missing files of the portable folder are not installed as they were built"
for extra in uninstall.exe kotopal-installed.txt; do
  [ -f "$installed/$extra" ] || fail "no $extra in the installed folder"
done
[ -f "$start_menu" ] || fail "no Start menu entry (ProgramData\\...\\Programs\\Kotopal.lnk)"
[ -f "$start_menu" ] && ! points_at_program "$start_menu" && fail "the Start menu entry does not start C:\\Program Files\\Kotopal\\Kotopal.exe"
[ -f "$desktop" ] || fail "no desktop shortcut (Public\\Desktop\\Kotopal.lnk)"
[ "$(reg_value DisplayName)" = "Kotopal" ] || fail "the apps list has no entry named Kotopal"
[ -n "$(reg_value DisplayVersion)" ] || fail "the apps list entry has no version"
[ "$(reg_value UninstallString)" = '"C:\Program Files\Kotopal\uninstall.exe"' ] ||
  fail "the apps list entry's uninstaller is \"$(reg_value UninstallString)\""
[ "$(reg_value InstallLocation)" = 'C:\Program Files\Kotopal' ] ||
  fail "the apps list entry's folder is \"$(reg_value InstallLocation)\""

# Start the installed program as the Start menu does, on a virtual display; it ends by itself
# once its start window is up (KOTOPAL_QUIT_WHEN_IDLE).
listing "$installed" >"$work/program-before"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb gave no display number"; exit 1; }
export DISPLAY=:$(head -n 1 "$work/display")
started=$SECONDS
(cd "$installed" && WINEQT_QPA_PLATFORM=windows KOTOPAL_QUIT_WHEN_IDLE=1 \
  timeout 90 wine Kotopal.exe >"$work/program.log" 2>&1)
rc=$?
echo "the installed program ran $((SECONDS - started)) s (exit code $rc)"
if [ $rc -eq 124 ]; then
  fail "the installed program did not end within 90 s"
elif [ $rc -ne 0 ]; then
  fail "the installed program ended with $rc"
  cat "$work/program.log"
fi
timeout 60 wineserver -w || true
listing "$installed" | diff "$work/program-before" - >"$work/program-changed" ||
  { fail "the program wrote into Program Files:"; cat "$work/program-changed"; }
if [ ! -d "$user_folder" ]; then
  fail "no per-user folder %APPDATA%\\Kotopal"
else
  seeded=0
  while IFS= read -r -d '' f; do
    rel=${f#"$installed"/}
    cmp -s "$f" "$user_folder/$rel" || { [ $seeded -lt 5 ] && echo "  not seeded: $rel"; seeded=$((seeded + 1)); }
  done < <(find "$installed/Data" -type f -print0)
  [ $seeded -eq 0 ] || fail "$seeded files of the installed Data\\ are not in %APPDATA%\\Kotopal\\Data"
  for f in wording.txt variants.txt; do
    cmp -s "$installed/$f" "$user_folder/$f" || fail "%APPDATA%\\Kotopal\\$f is not the installed one"
  done
  [ -d "$user_folder/syoken" ] || fail "no syoken\\ in %APPDATA%\\Kotopal"
fi

# The teacher's own files: one in the per-user folder, one left in the program's folder.
mkdir -p "$user_folder/syoken"
printf '3番　よく発言しました。\r\n' >"$user_folder/syoken/4年2組 所見.txt"
printf 'メモ\r\n' >"$installed/Data/先生のメモ.txt"
listing "$user_folder" >"$work/user-before"

started=$SECONDS
timeout 60 wine "$installed/uninstall.exe" /S
rc=$?
# The uninstaller runs on from a copy of itself in the temporary folder: wait for it.
timeout 60 wineserver -w || true
echo "uninstalled in $((SECONDS - started)) s (exit code $rc)"
[ $rc -eq 0 ] || fail "the silent uninstall ended with $rc"
left=$(cd "$installed" 2>/dev/null && find . -type f | sort)
[ "$left" = "./Data/先生のメモ.txt" ] ||
  fail "the uninstaller left in Program Files\\Kotopal (or removed the teacher's file): ${left:-nothing}"
[ -e "$start_menu" ] && fail "the Start menu entry is still there"
[ -e "$desktop" ] && fail "the desktop shortcut is still there"
[ -n "$(reg_value DisplayName)" ] && fail "the apps list still has Kotopal"
listing "$user_folder" | diff "$work/user-before" - >"$work/user-changed" ||
  { fail "the uninstaller changed %APPDATA%\\Kotopal:"; cat "$work/user-changed"; }

[ $status -eq 0 ] && echo "PASS: silent install, Start menu, apps list, the installed program in %APPDATA%\\Kotopal, silent uninstall"
exit $status
